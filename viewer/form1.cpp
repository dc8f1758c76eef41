#include "form1.h"

#include "forms/conversions.h"
#include "layout.h"
#include "strip.h"

namespace viewer {

namespace {

template<typename Control>
Control &must(Control *control)
{
    Q_ASSERT(control); // the layout table names every control the routines use
    return *control;
}

} // namespace

Form1::Form1()
    : forms::Form(form1Layout())
    , VScroll1(must(control<forms::ScrollBar>("VScroll1")))
    , Text1(must(control<forms::TextBox>("Text1")))
    , Command1(must(control<forms::Button>("Command1")))
    , pageImages{image("Image1"), image("Image2"), image("Image3"), image("Image4"), image("Image5")}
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
