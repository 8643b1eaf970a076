#include "engine/number_text.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace eng {
namespace {

NumberFormat localeFormat() {
    NumberFormat f;
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = old ? old : "C";
    if (std::setlocale(LC_NUMERIC, "")) {
        const std::lconv* lc = std::localeconv();
        // A separator of more than one byte (rare) cannot be represented; keep '.'.
        if (lc && lc->decimal_point && std::strlen(lc->decimal_point) == 1) {
            f.decimalSeparator = lc->decimal_point[0];
        }
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
    return f;
}

std::once_flag formatOnce;
NumberFormat userFormat;

}  // namespace

const NumberFormat& userNumberFormat() {
    std::call_once(formatOnce, [] { userFormat = localeFormat(); });
    return userFormat;
}

void setUserNumberFormat(NumberFormat f) {
    userNumberFormat();  // the locale must not overwrite this later
    userFormat = f;
}

std::string numberText(float v, const NumberFormat& f) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // Negative zero shows as "0": a chain such as 0 x -5 gives -0, and a player
    // should not see a sign on nothing.
    if (v == 0.0f) return "0";

    // Round to 7 significant digits. The float widens to double exactly, and
    // printf rounds that exact value; the exponent is the one after rounding
    // (9999999.5 becomes 1E+07).
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(v));
    const char* p = buf;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    std::string digits;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') digits += *p;
    }
    int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent >= 7 || exponent < -4) {
        out += digits[0];
        if (digits.size() > 1) {
            out += f.decimalSeparator;
            out.append(digits, 1, std::string::npos);
        }
        char e[16];
        std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += e;
    } else if (exponent >= 0) {
        size_t whole = static_cast<size_t>(exponent) + 1;
        if (digits.size() <= whole) {
            out += digits;
            out.append(whole - digits.size(), '0');
        } else {
            out.append(digits, 0, whole);
            out += f.decimalSeparator;
            out.append(digits, whole, std::string::npos);
        }
    } else {
        out += '0';
        out += f.decimalSeparator;
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out += digits;
    }
    return out;
}

std::string numberText(float v) { return numberText(v, userNumberFormat()); }

float roundToOneDecimal(float v) {
    float p = v * 10.0f;
    // Beyond a tenth of the largest float the product overflows; such a value is a
    // whole number already and has no decimal to shorten.
    if (std::isinf(p) && std::isfinite(v)) return v;
    // Nearest whole number, an exact half going to the even neighbour. Done by
    // hand so it does not depend on the floating-point rounding mode.
    float r = std::round(p);  // halves away from zero
    if (std::fabs(r - p) == 0.5f && std::fmod(r, 2.0f) != 0.0f) r -= std::copysign(1.0f, p);
    return r / 10.0f;
}

std::string oneDecimalText(float v, const NumberFormat& f) { return numberText(roundToOneDecimal(v), f); }
std::string oneDecimalText(float v) { return oneDecimalText(v, userNumberFormat()); }

}  // namespace eng
