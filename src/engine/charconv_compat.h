// Floating-point std::from_chars for C++ libraries that have only the integer
// forms (the web toolchain's). parseFloating follows from_chars: no leading blanks
// or '+', decimal digits with an optional exponent, "inf"/"infinity"/"nan" in any
// case; out of range gives result_out_of_range and leaves the value alone. The
// browser build includes this header in every file, which adds the std overloads
// only where the library lacks them.
#pragma once

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace eng::compat {

template <class T>
std::from_chars_result parseFloating(const char* first, const char* last, T& value) {
    // The longest run from_chars would read: sign, then digits, point, exponent or a word.
    const char* p = first;
    if (p != last && *p == '-') ++p;
    const char* body = p;
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (p != last && alpha(*p)) {
        while (p != last && (alpha(*p) || *p == '(' || *p == ')' || *p == '_' || (*p >= '0' && *p <= '9')))
            ++p;
        std::string word(body, p);
        for (char& c : word) c = static_cast<char>(c | 0x20);
        if (word.rfind("infinity", 0) == 0) {
            p = body + 8;
        } else if (word.rfind("inf", 0) == 0) {
            p = body + 3;
        } else if (word.rfind("nan", 0) == 0) {
            // "nan" or "nan(chars)"
            const char* q = body + 3;
            if (q != last && *q == '(') {
                const char* r = q + 1;
                while (r != last && (alpha(*r) || *r == '_' || (*r >= '0' && *r <= '9'))) ++r;
                if (r != last && *r == ')') q = r + 1;
            }
            p = q;
        } else {
            return {first, std::errc::invalid_argument};
        }
    } else {
        bool digits = false;
        while (p != last && *p >= '0' && *p <= '9') ++p, digits = true;
        if (p != last && *p == '.') {
            ++p;
            while (p != last && *p >= '0' && *p <= '9') ++p, digits = true;
        }
        if (!digits) return {first, std::errc::invalid_argument};
        if (p != last && (*p == 'e' || *p == 'E')) {
            const char* e = p + 1;
            if (e != last && (*e == '+' || *e == '-')) ++e;
            const char* d = e;
            while (e != last && *e >= '0' && *e <= '9') ++e;
            if (e != d) p = e;
        }
    }
    const std::string text(first, p);
    errno = 0;
    char* end = nullptr;
    const T v = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(text.c_str(), &end))
                                           : static_cast<T>(std::strtod(text.c_str(), &end));
    if (errno == ERANGE) return {p, std::errc::result_out_of_range};
    value = v;
    return {p, std::errc()};
}

}  // namespace eng::compat

#if !defined(__cpp_lib_to_chars) && defined(_LIBCPP_VERSION)
namespace std {
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return eng::compat::parseFloating(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return eng::compat::parseFloating(first, last, value);
}
}  // namespace std
#endif
