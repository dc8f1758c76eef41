// The controls of a window, as the program sees them: Qt widgets with the events
// and the behaviour that the program's routines are written against.
#pragma once

#include <cstdint>

#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QScrollBar>

namespace forms {

class Form;

// Vertical scroll bar. Change: the value changed (arrow, track, key, assignment by
// the program) or a thumb drag ended. Scroll: the thumb moved during a drag, and
// value() already reads the thumb's place.
class ScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    ScrollBar(int maximum, QWidget *parent);

    // An assignment that changes the value runs Change to its end before it returns;
    // assigning the current value runs nothing.
    std::int16_t value() const { return static_cast<std::int16_t>(QScrollBar::value()); }
    void setValue(std::int16_t value) { QScrollBar::setValue(value); }

signals:
    void Change();
    void Scroll();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect thumb() const;
    QRect m_thumb; // where the thumb was last drawn
};

// Single-line text box. KeyUp: a key was released while the box has the focus,
// after the key has acted on the text. Writing the text raises no KeyUp.
class TextBox : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    // Writing the text the box already holds changes nothing, the insertion point and
    // the selection included. A new text is selected whole while the box has the
    // focus, so that the next key typed replaces it; without the focus nothing is
    // selected and the insertion point stands at the end. A write never takes the
    // X11 primary selection.
    void setText(const QString &text);

signals:
    void KeyUp(int keyCode, Qt::KeyboardModifiers shift);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
};

// Push button, neither the window's default nor its cancel button.
class Button : public QPushButton
{
    Q_OBJECT
public:
    Button(const QString &caption, QWidget *parent);

signals:
    void Click();
};

// Windowless picture element: the window draws its picture at natural size on its
// own surface, beneath every windowed control. Only its top ever changes.
class Image
{
public:
    Image(Form &form, std::size_t picture, double left, double top);

    float top() const { return m_top; }
    // Twips, single precision; any value, also one that puts the picture out of view.
    void setTop(float twips);

    QSize size() const;         // pixels
    QRect pixelPlace() const;   // in the window, pixels
    std::size_t picture() const { return m_picture; }

private:
    Form &m_form;
    std::size_t m_picture; // the picture's index in the window's decoder
    double m_left;         // twips
    float m_top;           // twips
};

} // namespace forms
