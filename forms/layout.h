// The stored description of a window: its settings and its controls, in twips.
#pragma once

#include <cstdint>
#include <span>

#include <QPalette>

namespace forms {

// One twip is 1/1440 inch; at 96 dots per inch 15 twips make one pixel.
inline constexpr int twipsPerPixel = 15;

// Qt's raster engine hands a drawing or fill of 96 rows or more to helper threads of
// its own and waits for them; where such a thread cannot start (a tight address-space
// limit) it waits for ever. The window draws its pictures in bands of fewer rows, on
// the painting thread.
inline constexpr int paintBandRows = 32;

enum class Kind {
    TextBox,    // single-line text box with KeyUp
    Panel,      // child panel holding other controls
    Button,     // push button with Click
    Label,      // static text with a font of its own
    VScrollBar, // vertical scroll bar with Change and Scroll
    Image,      // windowless picture element, drawn by the window
};

struct FontDef {
    const char *family = nullptr; // nullptr: the platform's default font
    double pointSize = 0;
    int weight = 400; // 400 normal, 700 bold
};

// One control. Place and size are in twips, measured from the inside of the parent.
struct ControlDef {
    const char *name;
    Kind kind;
    const char *parent; // nullptr: the window itself
    std::int32_t left, top, width, height;
    int focusIndex = -1;           // -1: the kind has no focus index (picture elements)
    const char *text = nullptr;    // text of a box, caption of a button or label
    int maximum = 0;               // scroll bar
    const char *picture = nullptr; // resource path of a picture element's JPEG
    FontDef font = {};             // label
};

struct FormDef {
    const char *name;
    const char *caption;
    std::int32_t left, top, width, height; // client area on the screen, twips
    bool border;                           // false: no frame and no title bar
    bool showInTaskbar;
    QPalette::ColorRole background; // follows the user's colour scheme
    const char *icon;               // resource path of the window icon
    // In stacking order: an earlier control lies above a later one of the same sort
    // (every windowed control lies above every picture element).
    std::span<const ControlDef> controls;
};

} // namespace forms
