#include "render/svg_parts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The extent of what a part paints, gathered over its shapes' points.
struct Reach {
    bool ok = true;  // false once anything is not understood
    bool any = false;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    void add(float x, float y) {
        if (!std::isfinite(x) || !std::isfinite(y)) {
            ok = false;
            return;
        }
        x0 = any ? std::min(x0, x) : x;
        x1 = any ? std::max(x1, x) : x;
        y0 = any ? std::min(y0, y) : y;
        y1 = any ? std::max(y1, y) : y;
        any = true;
    }
};

std::optional<float> attrNumber(const SvgTag& t, const char* key) {
    const std::string* v = t.attr(key);
    if (!v) return std::nullopt;
    char* end = nullptr;
    const float f = std::strtof(v->c_str(), &end);
    if (end == v->c_str()) return std::nullopt;
    while (*end && isSpace(*end)) ++end;
    if (*end) return std::nullopt;  // units, percentages: not understood
    return f;
}

// Reads path data or a points list: numbers, and (paths) command letters.
class Numbers {
public:
    explicit Numbers(const std::string& s) : s_(s) {}
    void skip() {
        while (i_ < s_.size() && (isSpace(s_[i_]) || s_[i_] == ',')) ++i_;
    }
    bool atNumber() {
        skip();
        return i_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[i_])) || s_[i_] == '-' ||
                                  s_[i_] == '+' || s_[i_] == '.');
    }
    bool number(float& v) {
        if (!atNumber()) return false;
        char* end = nullptr;
        v = std::strtof(s_.c_str() + i_, &end);
        if (end == s_.c_str() + i_) return false;
        i_ = static_cast<size_t>(end - s_.c_str());
        return true;
    }
    // An arc's flag: one digit, which may run into what follows.
    bool flag(float& v) {
        skip();
        if (i_ >= s_.size() || (s_[i_] != '0' && s_[i_] != '1')) return false;
        v = static_cast<float>(s_[i_++] - '0');
        return true;
    }
    bool command(char& c) {
        skip();
        if (i_ >= s_.size() || !std::isalpha(static_cast<unsigned char>(s_[i_]))) return false;
        c = s_[i_++];
        return true;
    }
    bool done() {
        skip();
        return i_ >= s_.size();
    }

private:
    const std::string& s_;
    size_t i_ = 0;
};

// Every point a path's data names, control points too: a curve stays within its
// control points' hull, an arc within its radius of its end points.
bool pathReach(const std::string& d, Reach& r) {
    Numbers in(d);
    float cx = 0, cy = 0, startX = 0, startY = 0;
    // The last curve's second control point (cubic) or control point (quadratic),
    // which a smooth curve after it mirrors.
    float cubicX = 0, cubicY = 0, quadX = 0, quadY = 0;
    char cmd = 0, previous = 0;
    while (!in.done()) {
        char c = 0;
        if (in.command(c)) {
            cmd = c;
        } else if (!cmd || cmd == 'Z' || cmd == 'z') {
            return false;  // numbers with no command to repeat
        }
        const bool rel = std::islower(static_cast<unsigned char>(cmd)) != 0;
        const char k = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
        const auto point = [&](float& x, float& y) {
            if (!in.number(x) || !in.number(y)) return false;
            if (rel) x += cx, y += cy;
            r.add(x, y);
            return true;
        };
        float x = 0, y = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        switch (k) {
            case 'Z':
                cx = startX, cy = startY;
                previous = k;
                continue;
            case 'M':
                if (!point(x, y)) return false;
                startX = x, startY = y;
                cmd = rel ? 'l' : 'L';  // further pairs are lines
                break;
            case 'L':
                if (!point(x, y)) return false;
                break;
            case 'H':
                if (!in.number(x)) return false;
                if (rel) x += cx;
                y = cy;
                r.add(x, y);
                break;
            case 'V':
                if (!in.number(y)) return false;
                if (rel) y += cy;
                x = cx;
                r.add(x, y);
                break;
            case 'Q':
                if (!point(x1, y1) || !point(x, y)) return false;
                quadX = x1, quadY = y1;
                break;
            case 'T': {
                if (!point(x, y)) return false;
                const bool smooth = previous == 'Q' || previous == 'T';
                quadX = smooth ? 2 * cx - quadX : cx;
                quadY = smooth ? 2 * cy - quadY : cy;
                r.add(quadX, quadY);
                break;
            }
            case 'C':
                if (!point(x1, y1) || !point(x2, y2) || !point(x, y)) return false;
                cubicX = x2, cubicY = y2;
                break;
            case 'S': {
                if (!point(x2, y2) || !point(x, y)) return false;
                const bool smooth = previous == 'C' || previous == 'S';
                r.add(smooth ? 2 * cx - cubicX : cx, smooth ? 2 * cy - cubicY : cy);
                cubicX = x2, cubicY = y2;
                break;
            }
            case 'A': {
                float rx = 0, ry = 0, turn = 0, large = 0, sweep = 0;
                if (!in.number(rx) || !in.number(ry) || !in.number(turn) || !in.flag(large) ||
                    !in.flag(sweep) || !in.number(x) || !in.number(y))
                    return false;
                if (rel) x += cx, y += cy;
                // However the radii are scaled up to reach, the arc keeps within
                // the larger of them and the chord of its end points.
                const float reach =
                    2 * std::max({std::fabs(rx), std::fabs(ry), std::fabs(x - cx), std::fabs(y - cy)});
                r.add(std::min(x, cx) - reach, std::min(y, cy) - reach);
                r.add(std::max(x, cx) + reach, std::max(y, cy) + reach);
                break;
            }
            default:
                return false;
        }
        previous = k;
        cx = x, cy = y;
    }
    return r.ok;
}

bool pointsReach(const std::string& pts, Reach& r) {
    Numbers in(pts);
    float x = 0, y = 0;
    while (!in.done()) {
        if (!in.number(x) || !in.number(y)) return false;
        r.add(x, y);
    }
    return true;
}

// Adds one shape's geometry; false for anything not understood.
bool shapeReach(const SvgTag& t, Reach& r) {
    // A coordinate given must be a plain number; one not given is 0.
    bool read = true;
    const auto num = [&](const char* key) {
        if (!t.attr(key)) return 0.0f;
        const auto v = attrNumber(t, key);
        read = read && v.has_value();
        return v.value_or(0);
    };
    if (t.name == "rect") {
        const float x = num("x"), y = num("y"), w = num("width"), h = num("height");
        if (!read || !t.attr("width") || !t.attr("height")) return false;
        r.add(x, y);
        r.add(x + w, y + h);
        return true;
    }
    if (t.name == "circle" || t.name == "ellipse") {
        const bool circle = t.name == "circle";
        const float cx = num("cx"), cy = num("cy"), rx = num(circle ? "r" : "rx"),
                    ry = num(circle ? "r" : "ry");
        if (!read || !t.attr(circle ? "r" : "rx") || !t.attr(circle ? "r" : "ry")) return false;
        r.add(cx - rx, cy - ry);
        r.add(cx + rx, cy + ry);
        return true;
    }
    if (t.name == "line") {
        const float x1 = num("x1"), y1 = num("y1"), x2 = num("x2"), y2 = num("y2");
        if (!read) return false;
        r.add(x1, y1);
        r.add(x2, y2);
        return true;
    }
    if (t.name == "polyline" || t.name == "polygon")
        return t.attr("points") && pointsReach(*t.attr("points"), r);
    if (t.name == "path") return t.attr("d") && pathReach(*t.attr("d"), r);
    return false;
}

// The widest stroke a tag sets; false when it sets painting that could reach
// anywhere (a transform, a style, a filter, a marker).
bool strokeOf(const SvgTag& t, float& widest) {
    for (const auto& [key, value] : t.attrs) {
        if (key == "transform" || key == "style" || key == "filter" || key == "clip-path" || key == "mask" ||
            key.rfind("marker", 0) == 0)
            return false;
        if (key == "stroke-width") {
            char* end = nullptr;
            const float w = std::strtof(value.c_str(), &end);
            if (end == value.c_str() || *end || !(w >= 0)) return false;
            widest = std::max(widest, w);
        }
    }
    return true;
}

// What a top-level element can paint: its shapes (and a group's) widened
// by twice the widest stroke any of them or the group sets (a mitred corner
// reaches further than half the stroke), or more when a mitre limit is given.
SvgPart partOf(const std::string& doc, const SvgTag& open, size_t end) {
    SvgPart p;
    p.begin = open.begin;
    p.end = end;
    static const char* const kShapes[] = {"rect", "circle", "ellipse", "line", "polyline", "polygon", "path"};
    const auto isShape = [](const std::string& n) {
        return std::any_of(std::begin(kShapes), std::end(kShapes), [&](const char* s) { return n == s; });
    };
    Reach r;
    float stroke = 1;  // the default width, for a stroke set with none given
    if (open.attr("stroke-miterlimit")) return p;
    if (!strokeOf(open, stroke)) return p;
    if (isShape(open.name)) {
        if (!shapeReach(open, r)) return p;
    } else if (open.name == "g" && !open.selfClosing) {
        // Only shapes inside, each understood.
        size_t i = open.end;
        for (;;) {
            const auto t = nextSvgTag(doc, i);
            if (!t || t->begin >= end) return p;
            if (t->closing) break;  // the group's own end
            if (!isShape(t->name) || !t->selfClosing || t->attr("stroke-miterlimit") ||
                !strokeOf(*t, stroke) || !shapeReach(*t, r))
                return p;
            i = t->end;
        }
    } else {
        return p;
    }
    if (!r.ok || !r.any) return p;
    p.bounded = true;
    p.x0 = r.x0 - 2 * stroke;
    p.x1 = r.x1 + 2 * stroke;
    p.y0 = r.y0 - 2 * stroke;
    p.y1 = r.y1 + 2 * stroke;
    return p;
}

}  // namespace

bool svgRootIsPlain(const std::string& attrs) {
    // attrs is ` name="value"` pairs; only their names matter.
    size_t i = 0;
    while (i < attrs.size()) {
        while (i < attrs.size() && isSpace(attrs[i])) ++i;
        const size_t start = i;
        while (i < attrs.size() && attrs[i] != '=') ++i;
        const std::string name = attrs.substr(start, i - start);
        if (name.empty()) break;
        if (name != "xmlns" && name.rfind("xmlns:", 0) != 0 && name != "version" && name != "id")
            return false;
        if (i + 1 >= attrs.size()) return false;
        const char quote = attrs[i + 1];
        const size_t close = attrs.find(quote, i + 2);
        if (close == std::string::npos) return false;
        i = close + 1;
    }
    return true;
}

const std::string* SvgTag::attr(const char* key) const {
    for (const auto& a : attrs)
        if (a.first == key) return &a.second;
    return nullptr;
}

std::optional<SvgTag> readSvgTag(const std::string& doc, size_t at) {
    if (at >= doc.size() || doc[at] != '<') return std::nullopt;
    SvgTag t;
    t.begin = at;
    size_t i = at + 1;
    if (i < doc.size() && doc[i] == '/') {
        t.closing = true;
        ++i;
    }
    const size_t nameStart = i;
    while (i < doc.size() && (std::isalnum(static_cast<unsigned char>(doc[i])) || doc[i] == ':' ||
                              doc[i] == '-' || doc[i] == '_'))
        ++i;
    t.name = doc.substr(nameStart, i - nameStart);
    if (t.name.empty()) return std::nullopt;
    for (;;) {
        while (i < doc.size() && isSpace(doc[i])) ++i;
        if (i >= doc.size()) return std::nullopt;
        if (doc[i] == '>') {
            t.end = i + 1;
            return t;
        }
        if (doc[i] == '/' && i + 1 < doc.size() && doc[i + 1] == '>' && !t.closing) {
            t.selfClosing = true;
            t.end = i + 2;
            return t;
        }
        if (t.closing) return std::nullopt;
        const size_t keyStart = i;
        while (i < doc.size() && doc[i] != '=' && doc[i] != '>' && doc[i] != '/' && !isSpace(doc[i])) ++i;
        std::string key = doc.substr(keyStart, i - keyStart);
        while (i < doc.size() && isSpace(doc[i])) ++i;
        if (key.empty() || i >= doc.size() || doc[i] != '=') return std::nullopt;
        ++i;
        while (i < doc.size() && isSpace(doc[i])) ++i;
        if (i >= doc.size() || (doc[i] != '"' && doc[i] != '\'')) return std::nullopt;
        const size_t close = doc.find(doc[i], i + 1);
        if (close == std::string::npos) return std::nullopt;
        t.attrs.emplace_back(std::move(key), doc.substr(i + 1, close - i - 1));
        i = close + 1;
    }
}

std::optional<SvgTag> nextSvgTag(const std::string& doc, size_t at) {
    while (at < doc.size()) {
        while (at < doc.size() && isSpace(doc[at])) ++at;
        if (doc.compare(at, 4, "<!--") != 0) return readSvgTag(doc, at);
        at = pastSvgComment(doc, at);
    }
    return std::nullopt;
}

size_t pastSvgComment(const std::string& doc, size_t at) {
    const size_t close = doc.find("-->", at + 4);
    return close == std::string::npos ? std::string::npos : close + 3;
}

size_t pastSvgElement(const std::string& doc, const SvgTag& open) {
    if (open.selfClosing) return open.end;
    int depth = 1;
    size_t i = open.end;
    while (depth > 0) {
        i = doc.find('<', i);
        if (i == std::string::npos) return i;
        if (doc.compare(i, 4, "<!--") == 0) {
            i = pastSvgComment(doc, i);
            if (i == std::string::npos) return i;
            continue;
        }
        const auto t = readSvgTag(doc, i);
        if (!t) {
            ++i;  // text such as a CDATA section: not a tag
            continue;
        }
        if (t->closing)
            --depth;
        else if (!t->selfClosing)
            ++depth;
        i = t->end;
    }
    return i;
}

std::vector<SvgPart> findSvgParts(const std::string& doc, size_t bodyStart) {
    std::vector<SvgPart> parts;
    size_t i = bodyStart;
    while (i < doc.size()) {
        i = doc.find('<', i);
        if (i == std::string::npos) break;
        if (doc.compare(i, 4, "<!--") == 0) {
            i = pastSvgComment(doc, i);
            if (i == std::string::npos) break;
            continue;
        }
        const auto t = readSvgTag(doc, i);
        if (!t || t->closing) break;  // the root's end, or something not understood
        const size_t end = pastSvgElement(doc, *t);
        if (end == std::string::npos) break;
        if (t->name != "defs") parts.push_back(partOf(doc, *t, end));
        i = end;
    }
    return parts;
}

}  // namespace platform
