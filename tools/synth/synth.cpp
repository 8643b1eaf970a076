// synth OUTDIR: writes the game's sound effects and music loops as mono 44.1 kHz
// Ogg Vorbis files. Everything is made here from oscillators, envelopes, noise
// and filters; the output is the same bytes on every run.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
using Buffer = std::vector<float>;

// ---- building blocks

double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
size_t samples(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

enum class Wave { sine, triangle, square, saw };

// Oscillator at phase p in [0, 1).
double osc(Wave w, double p) {
    switch (w) {
        case Wave::sine:
            return std::sin(2.0 * kPi * p);
        case Wave::triangle:
            return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
        case Wave::square:
            return p < 0.5 ? 1.0 : -1.0;
        case Wave::saw:
            return 2.0 * p - 1.0;
    }
    return 0.0;
}

// Attack, decay, sustain level and release; the gate is how long the key is held.
struct Adsr {
    double a = 0.005, d = 0.1, s = 0.7, r = 0.1;
    double at(double t, double gate) const {
        auto held = [&](double u) {
            if (u < a) return u / a;
            if (u < a + d) return 1.0 - (1.0 - s) * (u - a) / d;
            return s;
        };
        if (t < gate) return held(t);
        double level = held(gate);
        double u = t - gate;
        return u >= r ? 0.0 : level * (1.0 - u / r);
    }
};

// Deterministic white noise (xorshift32).
struct Noise {
    uint32_t state = 0x1234567u;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

struct OnePoleLowPass {
    double y = 0;
    double step(double x, double cutoffHz) {
        double k = 1.0 - std::exp(-2.0 * kPi * cutoffHz / kRate);
        return y += k * (x - y);
    }
};

// State-variable filter: low-pass and band-pass with resonance (q: 2 = none, 0.2 = sharp).
struct Svf {
    double low = 0, band = 0;
    void step(double x, double cutoffHz, double q) {
        double f = 2.0 * std::sin(kPi * std::min(cutoffHz, kRate / 6.0) / kRate);
        low += f * band;
        double high = x - low - q * band;
        band += f * high;
    }
};

// Adds src into dst at `at`; with wrap, what runs past the end comes round to the
// start (music loops), otherwise it is cut.
void mix(Buffer& dst, const Buffer& src, size_t at, float gain, bool wrap) {
    for (size_t i = 0; i < src.size(); ++i) {
        size_t j = at + i;
        if (j >= dst.size()) {
            if (!wrap) break;
            j %= dst.size();
        }
        dst[j] += gain * src[i];
    }
}

void normalise(Buffer& b, double peakDb) {
    float peak = 0;
    for (float v : b) peak = std::max(peak, std::fabs(v));
    if (peak <= 0) return;
    float g = static_cast<float>(std::pow(10.0, peakDb / 20.0) / peak);
    for (float& v : b) v *= g;
}

// Short fades so a sound never starts or stops on a step.
void fadeEdges(Buffer& b, double inSec, double outSec) {
    size_t in = std::min(b.size(), samples(inSec)), out = std::min(b.size(), samples(outSec));
    for (size_t i = 0; i < in; ++i) b[i] *= static_cast<float>(i) / in;
    for (size_t i = 0; i < out; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / out;
}

// ---- instruments (each returns one note, starting and ending at silence)

struct Instrument {
    Wave wave = Wave::sine;
    Wave wave2 = Wave::sine;  // mixed in by `blend`
    double blend = 0;
    Adsr env;
    double cutoff = 0;  // one-pole low-pass, 0 = open
    double vibratoHz = 0, vibratoCents = 0;
};

Buffer note(const Instrument& ins, double hz, double gate) {
    Buffer out(samples(gate + ins.env.r));
    double phase = 0;
    OnePoleLowPass lp1, lp2;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double vib = ins.vibratoCents * std::sin(2.0 * kPi * ins.vibratoHz * t) * std::min(1.0, t * 4.0);
        phase += hz * std::pow(2.0, vib / 1200.0) / kRate;
        phase -= std::floor(phase);
        double v = (1.0 - ins.blend) * osc(ins.wave, phase) + ins.blend * osc(ins.wave2, phase);
        if (ins.cutoff > 0) v = lp2.step(lp1.step(v, ins.cutoff), ins.cutoff);
        out[i] = static_cast<float>(v * ins.env.at(t, gate));
    }
    return out;
}

// A struck bell: a few partials, each decaying on its own, higher ones faster.
Buffer bell(double hz, double seconds, double decay) {
    static const double ratio[] = {1.0, 2.0, 3.01, 4.2, 5.43};
    static const double amp[] = {1.0, 0.5, 0.3, 0.18, 0.1};
    Buffer out(samples(seconds));
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate, v = 0;
        for (int k = 0; k < 5; ++k) {
            v += amp[k] * std::sin(2.0 * kPi * hz * ratio[k] * t) * std::exp(-t * decay * (1.0 + 0.7 * k));
        }
        out[i] = static_cast<float>(v * std::min(1.0, t / 0.002));
    }
    fadeEdges(out, 0, 0.01);
    return out;
}

// Bright noise that rings and fades, like a cymbal.
Buffer cymbal(double seconds) {
    Buffer out(samples(seconds));
    Noise n;
    double prevIn = 0, hp = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double x = n.next();
        hp = 0.92 * (hp + x - prevIn);  // one-pole high-pass, about 5 kHz
        prevIn = x;
        double metal = 0.15 * (osc(Wave::square, std::fmod(t * 5317.0, 1.0)) +
                               osc(Wave::square, std::fmod(t * 7451.0, 1.0)));
        out[i] = static_cast<float>((hp + metal) * std::exp(-t * 2.8) * std::min(1.0, t / 0.003));
    }
    fadeEdges(out, 0, 0.05);
    return out;
}

// ---- the sound effects

Buffer click() {
    Buffer out(samples(0.06));
    Noise n;
    Svf f;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double body = std::sin(2.0 * kPi * (820.0 * t - 900.0 * t * t)) * std::exp(-t / 0.012);
        double ring = 0.4 * std::sin(2.0 * kPi * 2150.0 * t) * std::exp(-t / 0.005);
        f.step(n.next(), 1800.0, 0.6);
        double tap = 0.8 * f.band * std::exp(-t / 0.003);
        out[i] = static_cast<float>(body + ring + tap);
    }
    fadeEdges(out, 0.0005, 0.01);
    return out;
}

Buffer coin() {
    Buffer out(samples(0.35));
    mix(out, bell(midiHz(83), 0.12, 18.0), 0, 0.8f, false);             // B5
    mix(out, bell(midiHz(88), 0.27, 9.0), samples(0.08), 1.0f, false);  // E6
    fadeEdges(out, 0, 0.02);
    return out;
}

Buffer hint() {
    Buffer out(samples(0.6));
    const int notes[] = {72, 76, 79, 84};  // C6 E6 G6 C7
    for (int k = 0; k < 4; ++k) {
        mix(out, bell(midiHz(notes[k]), 0.6 - 0.09 * k, 7.0), samples(0.09 * k), 0.7f + 0.1f * k, false);
    }
    fadeEdges(out, 0, 0.03);
    return out;
}

Instrument brass() {
    Instrument b;
    b.wave = Wave::saw;
    b.wave2 = Wave::square;
    b.blend = 0.3;
    b.env = {0.03, 0.12, 0.75, 0.15};
    b.cutoff = 2400;
    b.vibratoHz = 5.5;
    b.vibratoCents = 12;
    return b;
}

Buffer victory() {
    Buffer out(samples(1.8));
    // G4 C5 E5, then a held G5 over a C major chord.
    const struct {
        int midi;
        double start, gate;
    } fanfare[] = {{67, 0.0, 0.12}, {72, 0.16, 0.12}, {76, 0.32, 0.12}, {79, 0.48, 1.05}};
    Instrument b = brass();
    for (const auto& f : fanfare) mix(out, note(b, midiHz(f.midi), f.gate), samples(f.start), 0.6f, false);
    for (int m : {60, 64, 67}) mix(out, note(b, midiHz(m), 1.05), samples(0.48), 0.25f, false);
    mix(out, cymbal(1.3), samples(0.48), 0.35f, false);
    fadeEdges(out, 0, 0.05);
    return out;
}

// A muted trombone falling by semitones; the filter opens with each note (the "wah").
Buffer failure() {
    Buffer out(samples(1.5));
    const struct {
        int midi;
        double start, len;
    } wahs[] = {{55, 0.0, 0.3}, {54, 0.32, 0.3}, {53, 0.64, 0.3}, {52, 0.96, 0.54}};
    for (const auto& w : wahs) {
        Buffer b(samples(w.len));
        Svf f;
        double phase = 0;
        for (size_t i = 0; i < b.size(); ++i) {
            double t = static_cast<double>(i) / kRate, u = t / w.len;
            double sag = w.len > 0.4 ? -60.0 * u * u : 0.0;  // the last note droops
            double vib = w.len > 0.4 ? 25.0 * std::sin(2.0 * kPi * 6.0 * t) * u : 0.0;
            phase += midiHz(w.midi) * std::pow(2.0, (vib + sag) / 1200.0) / kRate;
            phase -= std::floor(phase);
            double open = std::sin(kPi * std::min(1.0, u * 1.3));  // closed, open, closed
            f.step(osc(Wave::saw, phase), 300.0 + 1800.0 * open, 0.5);
            double env = std::min(1.0, t / 0.02) * std::min(1.0, (w.len - t) / 0.06);
            b[i] = static_cast<float>(f.low * env);
        }
        mix(out, b, samples(w.start), 1.0f, false);
    }
    fadeEdges(out, 0, 0.03);
    return out;
}

Buffer whoosh() {
    Buffer out(samples(0.8));
    Noise n;
    Svf f;
    for (size_t i = 0; i < out.size(); ++i) {
        double u = static_cast<double>(i) / out.size();
        double shape = std::sin(kPi * std::pow(u, 0.7));  // swells, then fades
        f.step(n.next(), 250.0 + 2200.0 * shape * shape, 0.9);
        out[i] = static_cast<float>((0.7 * f.band + 0.3 * f.low) * shape * shape);
    }
    fadeEdges(out, 0.01, 0.02);
    return out;
}

// ---- music: melody, oom-pah bass and chords, rendered on a circular timeline

struct Tune {
    std::string melody;               // notes as below, bars separated by '|'
    std::vector<std::string> chords;  // one per bar
    int octaveShift;                  // applied to the melody
};

// A small note language: C..B is octave 4, c..b octave 5, ' up and , down an
// octave, ^ sharp, _ flat, z a rest; a number after a note is its length in
// eighth notes (default 1).
struct Parsed {
    int midi;  // -1 for a rest
    int eighths;
};

std::vector<Parsed> parseMelody(const std::string& text) {
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    std::vector<Parsed> out;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        int accidental = 0;
        while (c == '^' || c == '_') {
            accidental += c == '^' ? 1 : -1;
            c = text[++i];
        }
        int midi;
        if (c == 'z') {
            midi = -1;
        } else if (c >= 'A' && c <= 'G') {
            midi = 60 + base[c - 'A'] + accidental;
        } else if (c >= 'a' && c <= 'g') {
            midi = 72 + base[c - 'a'] + accidental;
        } else {
            ++i;  // spaces and bar lines
            continue;
        }
        ++i;
        while (i < text.size() && (text[i] == '\'' || text[i] == ',')) midi += text[i++] == '\'' ? 12 : -12;
        int len = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') len = len * 10 + (text[i++] - '0');
        out.push_back({midi, len ? len : 1});
    }
    return out;
}

// Root (bass, octave 2) and triad (around middle C) of a chord name.
void chordNotes(const std::string& name, int& root, int triad[3]) {
    static const struct {
        const char* name;
        int root, a, b, c;
    } table[] = {{"Dm", 38, 50, 53, 57}, {"C", 36, 48, 52, 55}, {"Am", 45, 57, 60, 64},
                 {"G", 43, 55, 59, 62},  {"E", 40, 52, 56, 59}, {"F", 41, 53, 57, 60}};
    for (const auto& e : table) {
        if (name == e.name) {
            root = e.root;
            triad[0] = e.a, triad[1] = e.b, triad[2] = e.c;
            return;
        }
    }
    std::fprintf(stderr, "synth: unknown chord %s\n", name.c_str());
    std::exit(1);
}

Buffer music(const Tune& tune) {
    const double beat = 60.0 / 100.0, eighth = beat / 2.0, bar = 4.0 * beat;
    Buffer out(samples(bar * tune.chords.size()));

    Instrument squeeze;  // a reedy melody voice, like a concertina
    squeeze.wave = Wave::square;
    squeeze.wave2 = Wave::saw;
    squeeze.blend = 0.4;
    squeeze.env = {0.02, 0.08, 0.8, 0.08};
    squeeze.cutoff = 2200;
    squeeze.vibratoHz = 5.0;
    squeeze.vibratoCents = 8;
    Instrument bass;
    bass.wave = Wave::triangle;
    bass.env = {0.005, 0.2, 0.5, 0.08};
    Instrument pluck;  // the chord on the off-beats
    pluck.wave = Wave::triangle;
    pluck.wave2 = Wave::square;
    pluck.blend = 0.15;
    pluck.env = {0.005, 0.12, 0.25, 0.06};
    pluck.cutoff = 1800;

    double t = 0;
    for (const Parsed& p : parseMelody(tune.melody)) {
        double len = p.eighths * eighth;
        if (p.midi >= 0) {
            // Slightly detached, as sung.
            mix(out, note(squeeze, midiHz(p.midi + 12 * tune.octaveShift), len * 0.85), samples(t), 0.5f,
                true);
        }
        t += len;
    }
    if (std::lround(t / bar) != static_cast<long>(tune.chords.size())) {
        std::fprintf(stderr, "synth: melody is %.2f bars, chords %zu\n", t / bar, tune.chords.size());
        std::exit(1);
    }
    for (size_t b = 0; b < tune.chords.size(); ++b) {
        int root, triad[3];
        chordNotes(tune.chords[b], root, triad);
        double start = b * bar;
        mix(out, note(bass, midiHz(root), beat * 0.8), samples(start), 0.55f, true);
        mix(out, note(bass, midiHz(root + 7), beat * 0.8), samples(start + 2 * beat), 0.45f, true);
        for (int k : {1, 3}) {
            for (int m : triad)
                mix(out, note(pluck, midiHz(m), beat * 0.35), samples(start + k * beat), 0.16f, true);
        }
    }
    return out;
}

// ---- output

// Ogg Vorbis, mono, variable bit rate at `quality` (-0.1 .. 1). The stream's
// serial number comes from the name, so a build always writes the same bytes.
bool writeOgg(const std::filesystem::path& path, const Buffer& b, float quality) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, quality) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "Operator Isle synth");
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, static_cast<int>(std::hash<std::string>{}(path.filename().string()) & 0x7fffffff));

    // Written beside the file and renamed over it when whole, so a game or an
    // install reading the folder never sees half a sound.
    std::filesystem::path part = path;
    part += ".part";
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    auto writePage = [&](const ogg_page& og) {
        out.write(reinterpret_cast<const char*>(og.header), og.header_len);
        out.write(reinterpret_cast<const char*>(og.body), og.body_len);
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page og;
    while (ogg_stream_flush(&os, &og) != 0) writePage(og);

    auto drain = [&] {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) writePage(og);
            }
        }
    };
    constexpr size_t kChunk = 4096;
    for (size_t at = 0; at < b.size(); at += kChunk) {
        const size_t n = std::min(kChunk, b.size() - at);
        float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i) buf[0][i] = std::max(-1.0f, std::min(1.0f, b[at + i]));
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        drain();
    }
    vorbis_analysis_wrote(&vd, 0);  // the end of the stream
    drain();
    while (ogg_stream_flush(&os, &og) != 0) writePage(og);

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    out.close();
    std::error_code ec;
    if (!out) {
        std::filesystem::remove(part, ec);
        return false;
    }
    std::filesystem::rename(part, path, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: synth OUTDIR\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "synth: cannot create %s: %s\n", argv[1], ec.message().c_str());
        return 1;
    }

    // Menu: the traditional "Drunken Sailor", verse and chorus, in D dorian.
    Tune menu{
        "A2 A A A2 A A | A2 D2 F2 A2 | G2 G G G2 G G | G2 C2 E2 G2 |"
        "A2 A A A2 A A | A2 B2 c2 d2 | c2 A2 G2 E2 | D4 D4 |"
        "A4 A4 | A2 D2 F2 A2 | G4 G4 | G2 C2 E2 G2 |"
        "A4 A4 | A2 B2 c2 d2 | c2 A2 G2 E2 | D4 D4",
        {"Dm", "Dm", "C", "C", "Dm", "Dm", "C", "Dm", "Dm", "Dm", "C", "C", "Dm", "Dm", "C", "Dm"},
        1};
    // Level: our own tune in A minor, in the same rolling style.
    Tune level{
        "E2 A A A2 c B | A2 E2 C2 E2 | D2 G G G2 B A | G2 D2 B,2 D2 |"
        "E2 A A A2 c d | e2 c2 A2 c2 | B2 ^G2 E2 ^G2 | B6 z2 |"
        "c2 c B A2 A B | d2 d c B2 G2 | E2 ^G2 B2 ^G2 | A4 A2 z2",
        {"Am", "Am", "G", "G", "Am", "Am", "E", "E", "Am", "G", "E", "Am"},
        1};

    // Effects at a higher quality than the music: short, with sharp attacks.
    struct Out {
        const char* name;
        Buffer sound;
        double peakDb;
        float quality;
    };
    Out outs[] = {
        {"click", click(), -3, 0.4f},
        {"coin", coin(), -3, 0.4f},
        {"hint", hint(), -3, 0.4f},
        {"victory", victory(), -2, 0.3f},
        {"failure", failure(), -3, 0.3f},
        {"whoosh", whoosh(), -6, 0.3f},
        {"menu_music", music(menu), -12, 0.1f},
        {"level_music", music(level), -12, 0.1f},
    };
    for (Out& o : outs) {
        normalise(o.sound, o.peakDb);
        const std::filesystem::path file = dir / (std::string(o.name) + ".ogg");
        if (!writeOgg(file, o.sound, o.quality)) {
            std::fprintf(stderr, "synth: cannot write %s\n", file.c_str());
            return 1;
        }
        // A WAV of an earlier build would otherwise ship beside it.
        std::filesystem::remove(dir / (std::string(o.name) + ".wav"), ec);
    }
    return 0;
}
