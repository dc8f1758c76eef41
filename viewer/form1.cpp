#include "form1.h"

#include <stdexcept>
#include <string>
#include <type_traits>

#include "forms/conversions.h"
#include "layout.h"
#include "strip.h"

namespace viewer {

namespace {

// The control of that name and kind. The layout table names every control the
// routines use; a name it lacks is a fault of the program, reported at construction in
// every build rather than left as a null pointer for the first scroll to find.
template<typename Control>
Control &must(const forms::Form &form, const char *name)
{
    Control *control = nullptr;
    if constexpr (std::is_same_v<Control, forms::Image>)
        control = form.image(name);
    else
        control = form.control<Control>(name);
    if (!control)
        throw std::logic_error(std::string("The help window has no control ") + name + " of the kind its routines use");
    return *control;
}

} // namespace

Form1::Form1()
    : forms::Form(form1Layout())
    , VScroll1(must<forms::ScrollBar>(*this, "VScroll1"))
    , Text1(must<forms::TextBox>(*this, "Text1"))
    , Command1(must<forms::Button>(*this, "Command1"))
    , pageImages{&must<forms::Image>(*this, "Image1"), &must<forms::Image>(*this, "Image2"),
                 &must<forms::Image>(*this, "Image3"), &must<forms::Image>(*this, "Image4"),
                 &must<forms::Image>(*this, "Image5")}
{
    connect(&VScroll1, &forms::ScrollBar::Change, this, &Form1::stripUpdate);
    connect(&VScroll1, &forms::ScrollBar::Scroll, this, &Form1::stripUpdate);
    connect(&Text1, &forms::TextBox::KeyUp, this, &Form1::pageNumberEntry);
    connect(&Command1, &forms::Button::Click, this, &forms::Form::end);
}

// VScroll1 Change and Scroll: place the page strip for the scroll position, read once,
// then write the page of that position into the box.
void Form1::stripUpdate()
{
    const float position = VScroll1.value();
    for (std::size_t i = 0; i < pageImages.size(); ++i)
        pageImages[i]->setTop(strip::pictureTop(strip::stripOffsets[i], position));
    Text1.setText(forms::decimalText(strip::pageOfPosition(forms::roundToInt32(position))));
}

// Text1 KeyUp, whatever the key: bring the typed page within 1 to 70 and go to it.
// The box is read afresh at every step, since each assignment that moves the scroll
// bar runs the strip update, which rewrites the box, before it returns.
void Form1::pageNumberEntry()
{
    if (pageNumber() <= 0)
        Text1.setText(forms::decimalText(1));
    if (pageNumber() > strip::pageCount)
        Text1.setText(forms::decimalText(strip::pageCount));
    if (pageNumber() > 0)
        VScroll1.setValue(strip::firstPositionOfPage(pageNumber()));
    if (pageNumber() == strip::pageCount)
        VScroll1.setValue(strip::highestPosition);
}

double Form1::pageNumber() const
{
    return forms::leadingNumber(Text1.text());
}

} // namespace viewer
