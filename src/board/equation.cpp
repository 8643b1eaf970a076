#include "board/equation.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace board {
namespace {

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Checks a piece (white space already trimmed) against the invariant number
// format and, when it fits, hands back its digits without group separators
// ("1,000.5" -> "1000.5"). The same text means the same number on every device, whatever its
// language settings.
bool cleanNumber(std::string_view s, std::string* out) {
    out->clear();
    size_t p = 0;
    int intDigits = 0;
    while (p < s.size() && (isDigit(s[p]) || (s[p] == ',' && intDigits > 0))) {
        if (s[p] != ',') {
            out->push_back(s[p]);
            ++intDigits;
        }
        ++p;
    }
    int fracDigits = 0;
    if (p < s.size() && s[p] == '.') {
        out->push_back('.');
        ++p;
        while (p < s.size() && isDigit(s[p])) {
            out->push_back(s[p]);
            ++fracDigits;
            ++p;
        }
    }
    if (intDigits + fracDigits == 0) return false;  // "", ".", "e5", ","
    if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
        out->push_back('e');
        ++p;
        if (p < s.size() && (s[p] == '+' || s[p] == '-')) out->push_back(s[p++]);
        int expDigits = 0;
        while (p < s.size() && isDigit(s[p])) {
            out->push_back(s[p]);
            ++expDigits;
            ++p;
        }
        if (expDigits == 0) return false;  // "1e", "1e+"
    }
    return p == s.size();
}

// Converts digits already checked by cleanNumber. Out of the float range: a huge
// value becomes infinity and a tiny one its nearest float (0 when below every float).
float convert(const std::string& digits) {
    float f = 0.0f;
    const char* first = digits.data();
    const char* last = first + digits.size();
    auto r = std::from_chars(first, last, f, std::chars_format::general);
    if (r.ec == std::errc()) return f;
    double d = 0.0;
    auto rd = std::from_chars(first, last, d, std::chars_format::general);
    if (rd.ec == std::errc()) return static_cast<float>(d);
    // Beyond even double: decide by the exponent's sign (digits are never all zero here).
    size_t e = digits.find('e');
    bool negativeExponent = e != std::string::npos && e + 1 < digits.size() && digits[e + 1] == '-';
    return negativeExponent ? 0.0f : std::numeric_limits<float>::infinity();
}

}  // namespace

bool isOperatorChar(char c) { return c == '+' || c == '-' || c == 'x' || c == '/'; }

float readPiece(std::string_view piece, bool* ok) {
    size_t b = 0;
    size_t e = piece.size();
    while (b < e && isSpace(piece[b])) ++b;
    while (e > b && isSpace(piece[e - 1])) --e;
    std::string_view word = piece.substr(b, e - b);
    bool good = true;
    float value = 0.0f;
    if (word == "Infinity") {
        value = std::numeric_limits<float>::infinity();
    } else if (word == "NaN") {
        value = std::numeric_limits<float>::quiet_NaN();
    } else {
        std::string digits;
        good = cleanNumber(word, &digits);
        if (good) value = convert(digits);
    }
    if (ok) *ok = good;
    return value;
}

std::vector<std::string_view> splitPieces(std::string_view equation) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t i = 0; i < equation.size(); ++i) {
        if (!isOperatorChar(equation[i])) continue;
        pieces.push_back(equation.substr(start, i - start));
        start = i + 1;
    }
    pieces.push_back(equation.substr(start));
    return pieces;
}

Equation parseEquation(std::string_view equation) {
    Equation e;
    for (char c : equation) {
        if (isOperatorChar(c)) e.ops.emplace_back(1, c);
    }
    for (std::string_view piece : splitPieces(equation)) e.numbers.push_back(readPiece(piece));
    return e;
}

}  // namespace board
