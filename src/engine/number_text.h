// How the game writes numbers.
//
// numberText: general format, at most 7 significant digits, no trailing zeros, no
// separator for whole values, exponent form (1E+07, 1E-05) when the decimal
// exponent is 7 or more or below -4; "Infinity", "-Infinity", "NaN"; negatives
// with an ASCII hyphen-minus; the given decimal separator.
// oneDecimalText: x10 in float, round half to even, /10 in float, then numberText
// (a finite value too large to multiply by ten is shown as it is).
#pragma once

#include <string>

namespace eng {

struct NumberFormat {
    char decimalSeparator = '.';
};

// The user's numeric locale (LC_NUMERIC / LC_ALL / LANG at start-up).
const NumberFormat& userNumberFormat();
void setUserNumberFormat(NumberFormat f);  // tests

std::string numberText(float v, const NumberFormat& f);
std::string numberText(float v);  // in the user's format
float roundToOneDecimal(float v);
std::string oneDecimalText(float v, const NumberFormat& f);
std::string oneDecimalText(float v);

}  // namespace eng
