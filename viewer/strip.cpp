/*
 * Turns a page number into the scroll position where that page first comes into view.
 */
#include "strip.h"

#include <algorithm>

#include "forms/conversions.h"

namespace viewer::strip {

std::int16_t firstPositionOfPage(double page)
{
    const double position = page * pageStep - pageStep;
    // Page numbers below 1 give negative positions, which are clamped to 0.
    return std::max<std::int16_t>(forms::roundToInt16(position), 0);
}

} // namespace viewer::strip
