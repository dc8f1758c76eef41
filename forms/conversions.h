// Conversions between numbers and text, and between twips and pixels.
// Plain functions, independent of the user's locale and of any widget.
#pragma once

#include <cstdint>

#include <QString>
#include <QStringView>

namespace forms {

// The number a text begins with, as a double; 0 where it begins with no number.
// Never fails. The grammar, for what a person may type or paste:
//   [blanks] [sign] digits [ "." [digits] ]   or   [blanks] [sign] "." digits
// - blanks: leading spaces and tabs are skipped;
// - sign: one "+" or "-" (so "-5" reads as -5);
// - digits: ASCII 0-9 only, so digits of other scripts read as no number;
//   the decimal separator is always ".", whatever the locale;
// - no exponent and no other base: "1e400" reads as 1, "0x10" as 0;
// - a number beyond the range of a double reads as +/- infinity.
// Examples: "" -> 0, "abc" -> 0, "12abc" -> 12, "69.9" -> 69.9, " 5" -> 5, ".5" -> 0.5.
double leadingNumber(QStringView text);

// Rounding to the nearest integer, ties to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2.
// Values beyond the type's range (and NaN, to 0) are clamped to it.
std::int16_t roundToInt16(double value);
std::int32_t roundToInt32(double value);

// Decimal digits, a leading "-" when negative; no blank, no leading zero.
QString decimalText(std::int32_t value);

// Integer quotient of two non-negative integers, the fraction dropped.
constexpr std::int32_t quotient(std::int32_t dividend, std::int32_t divisor)
{
    return dividend / divisor;
}

// Twips to pixels, rounded toward minus infinity. Every position (a left, a top,
// a right or bottom edge) is converted this way on its own, and a size is the
// difference of its two converted edges, so that controls that touch in twips
// touch in pixels. A picture's top of 27 twips (1.8 px) thus lands on pixel 1 and
// one of -27 on pixel -2: the same rule on both sides of zero for every picture.
int twipsToPixels(double twips);

} // namespace forms
