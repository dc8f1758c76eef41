#include "layout.h"

#include <array>
#include <string_view>

#include "strip.h"

namespace viewer {

namespace {

using forms::ControlDef;
using forms::Kind;

// In stacking order: Text1 above the bar above VScroll1, and Image6 above Image5
// above ... above Image1; every windowed control lies above every picture element.
// Picture sizes are the pictures' own pixel sizes times 15. The tops stored for
// Image2 to Image5 only keep them below the window until the scroll bar first moves.
// clang-format off
constexpr std::array controls{
//             name             kind              parent           left    top    width   height focus text     maximum picture
    ControlDef{"Text1",         Kind::TextBox,    nullptr,         7200,  10500,    495,    285,  2, "1"},
    ControlDef{"UserControl11", Kind::Panel,      nullptr,          -50,  10440,  15395,    735,  1},
    ControlDef{"Command1",      Kind::Button,     "UserControl11", 4200,     30,   2175,    300,  4, "Exit"},
    // The page count's font stands in for "MS Sans Serif" 9.75 pt bold: the platform's
    // default family, which every window system has, at the same size and weight.
    ControlDef{"Label1",        Kind::Label,      "UserControl11", 7740,     50,    495,    375,  3, "\\ 70",  0,     nullptr,
               {nullptr, 9.75, 700}},
    ControlDef{"VScroll1",      Kind::VScrollBar, nullptr,        15080,     40,    255,  10355,  0, nullptr, 26928},
    ControlDef{"Image6",        Kind::Image,      nullptr,         -120,      0,   1965,  10785, -1, nullptr,     0, ":/content/image6.jpg"},
    ControlDef{"Image5",        Kind::Image,      nullptr,         2235,  15000,  12570,  45525, -1, nullptr,     0, ":/content/image5.jpg"},
    ControlDef{"Image4",        Kind::Image,      nullptr,         2240,  12570,  12570, 240915, -1, nullptr,     0, ":/content/image4.jpg"},
    ControlDef{"Image3",        Kind::Image,      nullptr,         1880,  20570,  12570, 241905, -1, nullptr,     0, ":/content/image3.jpg"},
    ControlDef{"Image2",        Kind::Image,      nullptr,         2140,  21000,  12570, 138825, -1, nullptr,     0, ":/content/image2.jpg"},
    ControlDef{"Image1",        Kind::Image,      nullptr,         2280,      0,  12810,  69885, -1, nullptr,     0, ":/content/image1.jpg"},
};
// clang-format on

// The table's control of that name, for the checks below.
constexpr const ControlDef &named(std::string_view name)
{
    for (const ControlDef &control : controls)
        if (name == control.name)
            return control;
    throw "no control of that name";
}

// Whether a caption is "\ " and the decimal digits of the count.
constexpr bool showsCount(std::string_view caption, std::int32_t count)
{
    if (!caption.starts_with("\\ ") || caption.size() == 2 || caption[2] == '0')
        return false;
    std::int32_t shown = 0;
    for (const char digit : caption.substr(2)) {
        if (digit < '0' || digit > '9')
            return false;
        shown = shown * 10 + (digit - '0');
    }
    return shown == count;
}

// Numbers of the table that the strip and the page-number entry hold too: the bar's
// top edge, above which the strip is seen; the scroll bar's maximum, the highest
// position; and the page count, the highest page a typed number is brought to.
static_assert(named("UserControl11").top == strip::barTop, "the strip is seen above the bottom bar");
static_assert(named("VScroll1").maximum == strip::highestPosition, "the scroll bar reaches the highest position");
static_assert(showsCount(named("Label1").text, strip::pageCount), "the page count shows the number of pages");

constexpr forms::FormDef form1{
    .name = "Form1",
    .caption = "Orvandel Help",
    // Client area at pixel (-7, 14), 1024 x 721 pixels.
    .left = -105,
    .top = 210,
    .width = 15360,
    .height = 10815,
    .border = false,
    .showInTaskbar = false,
    // The background is the colour of the text in an active title bar. Qt has no
    // title-bar roles; an active title bar is drawn like a selection, so its text
    // is the text on a selection: HighlightedText, which follows the colour scheme.
    .background = QPalette::HighlightedText,
    .icon = ":/content/icon.ico",
    .controls = controls,
};

} // namespace

const forms::FormDef &form1Layout()
{
    return form1;
}

} // namespace viewer
