// An SVG document's tags, and its top-level parts with where in the picture each
// can paint: a piece of a large picture is rasterised from only the parts that
// reach into it (nanosvg spends time on every row of every shape, in sight or
// not). Plain C++: no SDL.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// One tag: <name a="1" b='2'> or <name .../>, or a closing </name>.
struct SvgTag {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attrs;
    bool closing = false;       // </name>
    bool selfClosing = false;   // <name/>
    size_t begin = 0, end = 0;  // [begin, end): '<' to just past '>'

    const std::string* attr(const char* key) const;
};

// The tag that starts at doc[at] == '<'; nothing if it is not a plain tag.
std::optional<SvgTag> readSvgTag(const std::string& doc, size_t at);
// The first tag at or after `at`, past white space and comments; nothing at the
// end, or where text or anything unreadable comes first.
std::optional<SvgTag> nextSvgTag(const std::string& doc, size_t at);
// The index just past the comment that starts at `at`, or npos.
size_t pastSvgComment(const std::string& doc, size_t at);
// The index just past the element whose opening tag is `open` (its closing tag,
// elements of any kind nested in it), or npos.
size_t pastSvgElement(const std::string& doc, const SvgTag& open);

// True when the root tag's attributes (` name="value"` pairs, less width, height,
// view box and aspect) are only namespaces, version and id: nothing the body's
// painting inherits.
bool svgRootIsPlain(const std::string& attrs);

// A top-level element of the document's body.
struct SvgPart {
    size_t begin = 0, end = 0;  // its text, [begin, end)
    // Whether [x0, x1] by [y0, y1] (user units) holds everything it can paint;
    // when false it may paint anywhere and is always kept.
    bool bounded = false;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

// The top-level elements after the root tag, which ends at bodyStart. Text
// between them (comments, definitions, the closing tag) is not a part.
std::vector<SvgPart> findSvgParts(const std::string& doc, size_t bodyStart);

}  // namespace platform
