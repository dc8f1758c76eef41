#include "conversions.h"

#include "layout.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace forms {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

template<typename Int>
Int roundTo(double value)
{
    if (std::isnan(value))
        return 0;
    // nearbyint rounds in the default mode, to nearest with ties to even.
    const double rounded = std::nearbyint(value);
    if (rounded <= std::numeric_limits<Int>::min())
        return std::numeric_limits<Int>::min();
    if (rounded >= std::numeric_limits<Int>::max())
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(rounded);
}

} // namespace

double leadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';

    // Copy the digits and the one period as ASCII for from_chars, which ignores the locale.
    std::string number;
    while (i < text.size() && isDigit(text[i]))
        number += char(text[i++].unicode());
    const bool hasWholePart = !number.empty();
    if (i < text.size() && text[i] == u'.') {
        number += '.';
        ++i;
        while (i < text.size() && isDigit(text[i]))
            number += char(text[i++].unicode());
    }
    if (!hasWholePart && number.size() <= 1) // nothing, or a period alone
        return 0;

    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                              std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) {
        // Too large (a whole part of hundreds of digits) or too small to tell from 0.
        const bool tooLarge = number.find_first_not_of('0') < number.find('.');
        value = tooLarge ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

std::int16_t roundToInt16(double value)
{
    return roundTo<std::int16_t>(value);
}

std::int32_t roundToInt32(double value)
{
    return roundTo<std::int32_t>(value);
}

QString decimalText(std::int32_t value)
{
    return QString::number(value);
}

int twipsToPixels(double twips)
{
    return static_cast<int>(std::floor(twips / twipsPerPixel));
}

} // namespace forms
