#include "level/levels_file.h"

#include <climits>
#include <utility>
#include <set>
#include <vector>
#include <nlohmann/json.hpp>

#include "board/equation.h"
#include "engine/files.h"
#include "engine/text_file.h"

namespace level {
namespace {

using nlohmann::json;

[[noreturn]] void fail(const std::string& file, const std::string& fault) {
    // Whatever the file holds, the message prints as text: bytes that are not
    // UTF-8 (and control bytes) show as \xHH rather than reach the terminal raw.
    throw LevelFileError(eng::printable(file + ": " + fault));
}

[[noreturn]] void failLevel(const std::string& file, int n, const std::string& fault) {
    fail(file, "level " + std::to_string(n) + ": " + fault);
}

std::string quoted(const std::string& s) { return "\"" + eng::clipped(s) + "\""; }

// The library's message without its "[json.exception.parse_error.101] " tag, at a
// length fit for one line.
std::string libraryMessage(const json::exception& e) {
    std::string what = e.what();
    const size_t close = what.find("] ");
    if (what.rfind("[json.exception.", 0) == 0 && close != std::string::npos) what.erase(0, close + 2);
    return eng::clipped(what, 300);
}

LevelData readLevel(const json& j, const std::string& file, int n) {
    if (!j.is_object()) failLevel(file, n, "an entry must be an object");
    for (const auto& item : j.items()) {
        const std::string& key = item.key();
        if (key != "equation" && key != "lines" && key != "time" && key != "narration") {
            failLevel(file, n, "unknown key " + quoted(key));
        }
    }
    for (const char* key : {"equation", "lines", "time"}) {
        if (!j.contains(key)) failLevel(file, n, std::string("missing key ") + quoted(key));
    }

    LevelData d;
    const json& eq = j.at("equation");
    if (!eq.is_string()) failLevel(file, n, "\"equation\" must be a string");
    d.equation = eq.get<std::string>();

    const json& lines = j.at("lines");
    if (!lines.is_array()) failLevel(file, n, "\"lines\" must be an array of line kinds");
    if (lines.empty()) failLevel(file, n, "\"lines\" is empty; a board has at least one line");
    for (size_t i = 0; i < lines.size(); ++i) {
        const json& k = lines[i];
        if (!k.is_number_integer()) {
            failLevel(file, n, "line " + std::to_string(i + 1) + " must be a kind, 1 or 2");
        }
        long long kind = k.get<long long>();
        if (kind != 1 && kind != 2) {
            failLevel(file, n,
                      "line " + std::to_string(i + 1) + " has kind " + std::to_string(kind) +
                          "; a line is of kind 1 or 2");
        }
        d.lines.push_back(static_cast<int>(kind));
    }

    const json& time = j.at("time");
    if (!time.is_number_integer()) failLevel(file, n, "\"time\" must be a whole number of seconds");
    if (!time.is_number_unsigned() || time.get<unsigned long long>() == 0) {
        failLevel(file, n, "\"time\" must be above 0");
    }
    if (time.get<unsigned long long>() > INT_MAX) failLevel(file, n, "\"time\" is too large");
    d.time = time.get<int>();

    if (j.contains("narration")) {
        const json& nar = j.at("narration");
        if (!nar.is_boolean()) failLevel(file, n, "\"narration\" must be true or false");
        d.narration = nar.get<bool>();
    }

    std::string fault = boardFault(d);
    if (!fault.empty()) failLevel(file, n, fault);
    return d;
}

}  // namespace

std::string boardFault(const LevelData& level) {
    for (size_t i = 0; i < level.lines.size(); ++i) {
        int kind = level.lines[i];
        if (kind != 1 && kind != 2) {
            return "line " + std::to_string(i + 1) + " has kind " + std::to_string(kind) +
                   "; a line is of kind 1 or 2";
        }
    }
    if (level.lines.empty()) return "the board has no lines";
    if (level.lines.size() > static_cast<size_t>(kMaxLines)) {
        return std::to_string(level.lines.size()) + " lines; a board has at most " +
               std::to_string(kMaxLines);
    }
    size_t needed = 1;
    for (int kind : level.lines) needed += static_cast<size_t>(kind);
    std::vector<std::string_view> pieces = board::splitPieces(level.equation);
    if (pieces.size() != needed) {
        return "the equation has " + std::to_string(pieces.size()) + " pieces but the board needs " +
               std::to_string(needed);
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        bool ok = false;
        board::readPiece(pieces[i], &ok);
        if (!ok) {
            return "piece " + std::to_string(i + 1) + " of the equation, " + quoted(std::string(pieces[i])) +
                   ", is not a number";
        }
    }
    return "";
}

namespace {

// Finds the first key that appears twice in one object, which the parser would
// silently resolve to the last one (a typo'd copy of "equation" would win). Stops
// at the first syntax fault, which the parse proper then reports.
class DuplicateKeys : public nlohmann::json_sax<json> {
public:
    std::string fault;  // "" when every object's keys differ

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override {
        value();
        frames_.push_back({true, -1});
        keys_.emplace_back();
        return true;
    }
    bool key(string_t& k) override {
        if (!keys_.back().insert(k).second) {
            fault = place() + "duplicate key " + level::quoted(k) + (frames_.size() == 1 ? " at the top level" : "");
            return false;
        }
        if (frames_.size() == 1) topKey_ = k;
        return true;
    }
    bool end_object() override {
        frames_.pop_back();
        keys_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        value();
        frames_.push_back({false, -1});
        return true;
    }
    bool end_array() override {
        frames_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    struct Frame {
        bool object;
        long index;  // in an array: the element now being read
    };
    std::vector<Frame> frames_;                 // small: a file may nest deep
    std::vector<std::set<std::string>> keys_;  // the keys so far of each open object
    std::string topKey_;                        // the top level's key now being read

    bool value() {
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
        return true;
    }
    // "level N: " inside an entry of "levels", else "".
    std::string place() const {
        if (frames_.size() >= 3 && topKey_ == "levels" && !frames_[1].object)
            return "level " + std::to_string(frames_[1].index + 1) + ": ";
        return "";
    }
};

// Line and column (from 1) of a byte of the text, for messages.
std::string placeOf(const std::string& text, size_t at) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < at && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The text's JSON with its top level checked: the object holding "levels", an
// array of 1 to kMaxLevels entries (each checked later, by checkedLevels).
json parseTop(const std::string& jsonText, const std::string& file) {
    // The parser takes a NUL byte for the end of the text and would ignore all
    // that follows it; a levels file is text and holds none.
    if (const size_t nul = jsonText.find('\0'); nul != std::string::npos)
        fail(file, "not valid JSON: a NUL byte at " + placeOf(jsonText, nul));
    DuplicateKeys keys;
    json::sax_parse(jsonText, &keys);
    if (!keys.fault.empty()) fail(file, keys.fault);
    json root;
    try {
        root = json::parse(jsonText);
    } catch (const json::parse_error& e) {
        fail(file, "not valid JSON: " + libraryMessage(e));
    } catch (const json::out_of_range& e) {
        // A number such as 1e999 that no number type holds.
        fail(file, "a number out of range: " + libraryMessage(e));
    }
    if (!root.is_object()) fail(file, "the top level must be an object with the key \"levels\"");
    for (const auto& item : root.items()) {
        if (item.key() != "levels") fail(file, "unknown key " + quoted(item.key()) + " at the top level");
    }
    if (!root.contains("levels")) fail(file, "missing key \"levels\"");
    const json& list = root.at("levels");
    if (!list.is_array()) fail(file, "\"levels\" must be an array");
    if (list.empty()) fail(file, "no levels; at least 1");
    if (list.size() > static_cast<size_t>(kMaxLevels)) {
        fail(file, std::to_string(list.size()) + " levels; at most " + std::to_string(kMaxLevels));
    }
    return root;
}

LevelSet checkedLevels(const json& root, const std::string& file) {
    const json& list = root.at("levels");
    LevelSet set;
    set.file = file;
    for (size_t i = 0; i < list.size(); ++i) {
        set.levels.push_back(readLevel(list[i], file, static_cast<int>(i + 1)));
    }
    return set;
}

// Whatever goes wrong inside, the caller sees one LevelFileError.
template <typename F>
auto oneKindOfFault(const std::string& file, F&& work) {
    try {
        return work();
    } catch (const LevelFileError&) {
        throw;
    } catch (const json::exception& e) {
        fail(file, "cannot be read: " + libraryMessage(e));
    } catch (const std::exception& e) {
        fail(file, std::string("cannot be read: ") + e.what());
    }
}

}  // namespace

struct LevelsReader::Parsed {
    json root;
};

LevelsReader::LevelsReader(std::string path) : path_(std::move(path)) {}
LevelsReader::~LevelsReader() = default;

void LevelsReader::read() {
    std::string text;
    const std::string fault = eng::readTextFile(path_, text);
    if (!fault.empty()) fail(path_, fault);
    parsed_ = std::make_unique<Parsed>(Parsed{oneKindOfFault(path_, [&] { return parseTop(text, path_); })});
}

LevelSet LevelsReader::levels() {
    if (!parsed_) read();
    LevelSet set = oneKindOfFault(path_, [&] { return checkedLevels(parsed_->root, path_); });
    parsed_.reset();
    return set;
}

std::string levelEntryText(const LevelData& d) {
    const std::string equation = json(d.equation).dump(-1, ' ', false, json::error_handler_t::replace);
    std::string out = "{\"equation\": " + equation + ", \"lines\": [";
    for (size_t k = 0; k < d.lines.size(); ++k) out += (k ? ", " : "") + std::to_string(d.lines[k]);
    out += "], \"time\": " + std::to_string(d.time) + ", \"narration\": ";
    out += d.narration ? "true}" : "false}";
    return out;
}

LevelSet parseLevels(const std::string& jsonText, const std::string& file) {
    return oneKindOfFault(file, [&] { return checkedLevels(parseTop(jsonText, file), file); });
}

LevelSet loadLevels(const std::string& path) {
    LevelsReader reader(path);
    reader.read();
    return reader.levels();
}

}  // namespace level
