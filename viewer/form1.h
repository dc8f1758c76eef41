// The help window: the page strip, the side picture, the scroll bar, the page-number
// box and the bottom bar with "Exit", and the routines behind their events.
#pragma once

#include <array>

#include "forms/form.h"

namespace viewer {

class Form1 : public forms::Form
{
    Q_OBJECT
public:
    // Creates the window in its stored state; runs none of the routines below.
    // Throws forms::PictureError, or std::logic_error where the layout table lacks a
    // control that the routines use.
    Form1();

    forms::ScrollBar &VScroll1;
    forms::TextBox &Text1;
    forms::Button &Command1;
    const std::array<forms::Image *, 5> pageImages; // Image1 to Image5

private:
    void stripUpdate();
    void pageNumberEntry();
    double pageNumber() const;
};

} // namespace viewer
