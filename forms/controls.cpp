#include "controls.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionSlider>

#include "conversions.h"
#include "form.h"

namespace forms {

ScrollBar::ScrollBar(int maximum, QWidget *parent)
    : QScrollBar(Qt::Vertical, parent)
{
    setRange(0, maximum);
    setSingleStep(1);
    setPageStep(1);
    setFocusPolicy(Qt::StrongFocus); // Qt's scroll bars take no focus by default
    // During a drag every move of the thumb is a Scroll; Change comes at the release.
    connect(this, &QAbstractSlider::valueChanged, this, [this] {
        if (isSliderDown())
            emit Scroll();
        else
            emit Change();
    });
    connect(this, &QAbstractSlider::sliderReleased, this, &ScrollBar::Change);
}

void ScrollBar::keyPressEvent(QKeyEvent *event)
{
    // Qt's vertical scroll bar inverts its controls, which turns Left into a step
    // down; here Left steps toward the minimum and Right toward the maximum.
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        triggerAction(event->key() == Qt::Key_Left ? SliderSingleStepSub : SliderSingleStepAdd);
        event->accept();
        return;
    }
    QScrollBar::keyPressEvent(event);
}

// A step of the value moves the thumb by a fraction of a pixel (26928 positions share
// a track of a few hundred pixels), so a change of value redraws only where the thumb
// was and is, and only when it moved.
void ScrollBar::sliderChange(SliderChange change)
{
    if (change != SliderValueChange)
        QScrollBar::sliderChange(change);
    else if (const QRect now = thumb(); now != m_thumb)
        // Styles draw a thumb's outline and shading a little beyond its rectangle.
        update(m_thumb.united(now).adjusted(-width(), -4, width(), 4));
}

void ScrollBar::paintEvent(QPaintEvent *event)
{
    QScrollBar::paintEvent(event);
    m_thumb = thumb();
}

QRect ScrollBar::thumb() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void TextBox::keyReleaseEvent(QKeyEvent *event)
{
    QLineEdit::keyReleaseEvent(event);
    // A held key repeats press-release pairs; only the real release counts.
    if (!event->isAutoRepeat())
        emit KeyUp(event->key(), event->modifiers());
}

Button::Button(const QString &caption, QWidget *parent)
    : QPushButton(caption, parent)
{
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QAbstractButton::clicked, this, &Button::Click);
}

Image::Image(Form &form, std::size_t picture, double left, double top)
    : m_form(form)
    , m_picture(picture)
    , m_left(left)
    , m_top(static_cast<float>(top))
{
}

void Image::setTop(float twips)
{
    const QRect before = pixelPlace();
    m_top = twips;
    const QRect after = pixelPlace();
    if (after != before)
        m_form.pictureMoved(before, after);
}

QSize Image::size() const
{
    return m_form.pictures().size(m_picture);
}

QRect Image::pixelPlace() const
{
    return {QPoint(twipsToPixels(m_left), twipsToPixels(m_top)), size()};
}

} // namespace forms
