// The arithmetic of the page strip and of page numbers, in twips and scroll positions.
//
//   scroll position p   0 .. 26928, one position moves the strip 27 twips (1.8 px)
//   picture top         strip offset - 27 p          (twips, window y)
//   page of p           p / 386 + 1                  (0 -> 1, 385 -> 1, 386 -> 2, 26928 -> 70)
//   first position      x * 386 - 386, rounded, >= 0 (1 -> 0, 2 -> 386, 70 -> 26634)
#pragma once

#include <array>
#include <cstdint>

namespace viewer::strip {

// Where the tops of Image1 to Image5 stand within the strip, in twips. Between them
// lie gaps of 115, 1175 and 85 twips, and Image4's top overlaps Image3's foot by 335.
inline constexpr std::array<std::int32_t, 5> stripOffsets{0, 70000, 210000, 451570, 692570};
inline constexpr std::int16_t twipsPerPosition = 27;
// The bottom bar's top edge, window y in twips: the strip is seen above it, from strip
// y 27 p to 27 p + 10440. The window's layout table places the bar here.
inline constexpr std::int32_t barTop = 10440;
// 386 positions are 10422 twips of strip, 18 twips less than the 10440 seen above the
// bottom bar, so consecutive pages share 18 twips.
inline constexpr std::int32_t pageStep = 386;
inline constexpr std::int32_t pageCount = 70;
// Page 70 is shown at the highest position, 294 positions past its first one. The
// scroll bar's maximum in the layout table.
inline constexpr std::int16_t highestPosition = 26928;

// The top of a page picture at scroll position p, in twips: computed in double
// precision and narrowed to single precision, which holds every value exactly.
constexpr float pictureTop(std::int32_t stripOffset, float position)
{
    return static_cast<float>(static_cast<double>(stripOffset)
                              - static_cast<double>(position) * static_cast<double>(twipsPerPosition));
}

// The page (1 to 70) shown at a scroll position.
constexpr std::int32_t pageOfPosition(std::int32_t position)
{
    return position / pageStep + 1;
}
static_assert(pageOfPosition(highestPosition) == pageCount, "the highest position lies in the last page");

// The scroll position that brings a page number into view: page * 386 - 386, rounded
// to the nearest integer with ties to even (1.25 -> 96, 1.75 -> 290) and 0 where that
// is below 0. For a page number in (0, 70] it lies in 0 .. 26634.
std::int16_t firstPositionOfPage(double page);

} // namespace viewer::strip
