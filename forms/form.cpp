#include "form.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#include <pthread.h>
#endif

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QResource>

#include "conversions.h"
#include "x11.h"

namespace forms {

namespace {

// Qt's raster engine hands a drawing or fill of 96 rows or more to helper threads of
// its own and waits for them; where such a thread cannot start (a tight address-space
// limit) it waits for ever. The window draws its pictures in bands of fewer rows, on
// the painting thread.
constexpr int paintBandRows = 32;

QRect pixelRect(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height)
{
    const int x = twipsToPixels(left), y = twipsToPixels(top);
    return {x, y, twipsToPixels(left + width) - x, twipsToPixels(top + height) - y};
}

bool takesFocus(Kind kind)
{
    return kind == Kind::TextBox || kind == Kind::Button || kind == Kind::VScrollBar;
}

// The picture's bytes, straight from the program's resources (stored uncompressed,
// so this copies nothing).
QByteArray pictureData(const ControlDef &control)
{
    const QResource resource(QString::fromLatin1(control.picture));
    if (!resource.isValid())
        throw PictureError(QStringLiteral("The picture %1 is missing from the program (%2)")
                               .arg(QLatin1StringView(control.name), QLatin1StringView(control.picture))
                               .toStdString());
    return resource.uncompressedData();
}

} // namespace

Form::Form(const FormDef &definition)
    : m_definition(definition)
{
    setObjectName(QLatin1StringView(definition.name));
    setWindowTitle(QString::fromUtf8(definition.caption));
    setWindowFlags(definition.border ? Qt::Window : Qt::Window | Qt::FramelessWindowHint);
    const QRect client = pixelRect(definition.left, definition.top, definition.width, definition.height);
    setFixedSize(client.size());
    move(client.topLeft());
    setWindowIcon(QIcon(QString::fromLatin1(definition.icon)));
    setAttribute(Qt::WA_OpaquePaintEvent); // paintEvent covers every pixel it is asked for

    // Pictures first: a bad one must stop the program before any control exists.
    // Those whose stored place lies in the client area are wanted for the first frame.
    std::vector<PictureDecoder::Source> sources;
    m_pictureData.reserve(definition.controls.size()); // the sources point into it
    for (const ControlDef &control : definition.controls) {
        if (control.kind != Kind::Image)
            continue;
        m_pictureData.push_back(pictureData(control));
        const QRect stored = pixelRect(control.left, control.top, control.width, control.height);
        sources.push_back({QLatin1StringView(control.name), m_pictureData.back(),
                           stored.intersects(QRect(QPoint(), client.size()))});
    }
    m_pictures = std::make_unique<PictureDecoder>(std::move(sources),
                                                  [this](const QString &message) { reportLater(message); });

    for (const ControlDef &control : definition.controls)
        createControl(control);
    // An earlier control in the table lies above a later one.
    std::for_each(m_windowed.rbegin(), m_windowed.rend(), [](QWidget *widget) { widget->raise(); });
    setFocusOrder(definition);
}

Form::~Form() = default;

void Form::createControl(const ControlDef &control)
{
    const QRect place = pixelRect(control.left, control.top, control.width, control.height);
    if (control.kind == Kind::Image) {
        // Picture elements and the decoder's pictures are both in table order.
        m_images.emplace_back(control.name, std::make_unique<Image>(*this, m_images.size(), control.left, control.top));
        return;
    }
    QWidget *parent = control.parent ? m_widgets.at(control.parent) : this;
    const QString text = QString::fromUtf8(control.text ? control.text : "");
    QWidget *widget = nullptr;
    switch (control.kind) {
    case Kind::TextBox:
        widget = new TextBox(text, parent);
        break;
    case Kind::Panel:
        widget = new QWidget(parent);
        widget->setAutoFillBackground(true);
        break;
    case Kind::Button:
        widget = new Button(text, parent);
        break;
    case Kind::Label: {
        auto *label = new QLabel(text, parent);
        label->setTextFormat(Qt::PlainText);
        QFont font = label->font();
        if (control.font.family)
            font.setFamily(QString::fromUtf8(control.font.family));
        if (control.font.pointSize > 0)
            font.setPointSizeF(control.font.pointSize);
        font.setWeight(QFont::Weight(control.font.weight));
        label->setFont(font);
        widget = label;
        break;
    }
    case Kind::VScrollBar:
        widget = new ScrollBar(control.maximum, parent);
        break;
    case Kind::Image:
        break;
    }
    widget->setObjectName(QLatin1StringView(control.name));
    widget->setGeometry(place);
    m_widgets.emplace(control.name, widget);
    if (!control.parent)
        m_windowed.push_back(widget);
}

// Tab moves along the focus indices, one order across the whole window whatever a
// control's parent, among the controls that take the focus; Shift+Tab goes back along it.
// A panel and a label take none: their indices only hold their places in the order.
void Form::setFocusOrder(const FormDef &definition)
{
    std::vector<const ControlDef *> controls;
    for (const ControlDef &control : definition.controls)
        if (takesFocus(control.kind))
            controls.push_back(&control);
    std::ranges::stable_sort(controls, {}, &ControlDef::focusIndex);
    std::vector<QWidget *> order;
    for (const ControlDef *control : controls)
        order.push_back(m_widgets.at(control->name));
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    if (!order.empty())
        order.front()->setFocus();
}

Image *Form::image(const char *name) const
{
    const auto found = std::ranges::find(m_images, std::string_view(name), &decltype(m_images)::value_type::first);
    return found == m_images.end() ? nullptr : found->second.get();
}

void Form::showForm()
{
    if (!m_definition.showInTaskbar)
        skipTaskbar(*this);
    // Without a frame there is nothing to move or resize the window by.
    if (!m_definition.border)
        holdPlace(*this, pixelRect(m_definition.left, m_definition.top, m_definition.width, m_definition.height));
    show();
    raise();
    activateWindow();
}

void Form::end()
{
    m_ended = true;
    for (auto &[name, widget] : m_widgets)
        widget->blockSignals(true);
    hide();
    QCoreApplication::exit(0);
}

void Form::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    QRegion background = event->region();
    try {
        // Bottom of the stack first, so that the upper pictures cover the lower.
        for (auto it = m_images.rbegin(); it != m_images.rend(); ++it) {
            const Image &image = *it->second;
            const QRect place = image.pixelPlace();
            const QRect visible = place & event->rect();
            if (visible.isEmpty())
                continue;
            const QImage &picture = m_pictures->image(image.picture());
            for (int top = visible.top(); top <= visible.bottom(); top += paintBandRows) {
                const QRect band = visible & QRect(visible.left(), top, visible.width(), paintBandRows);
                painter.drawImage(band, picture, band.translated(-place.topLeft()));
            }
            background -= visible;
        }
    } catch (const PictureError &error) {
        // A message box opened here would paint the window again from inside this paint.
        reportLater(QString::fromStdString(error.what()));
    }
    for (const QRect &rect : background)
        painter.fillRect(rect, palette().color(m_definition.background));
}

// Only what the move uncovers or covers needs drawing, and not where a windowed
// control lies above: every one paints all of its own rectangle, so it keeps its pixels.
void Form::pictureMoved(const QRect &before, const QRect &after)
{
    QRegion changed = QRegion(before).united(after);
    for (QWidget *control : m_windowed)
        changed -= control->geometry();
    update(changed);
}

void Form::reportLater(const QString &message)
{
    QMetaObject::invokeMethod(this, [this, message] { pictureFailed(message); }, Qt::QueuedConnection);
}

void Form::pictureFailed(const QString &message)
{
    if (m_failed)
        return;
    m_failed = true;
    hide(); // no half-drawn window behind the message
    fail(message);
}

void fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    const QString platform = QGuiApplication::platformName();
    if (qApp && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        QMessageBox::critical(nullptr, QCoreApplication::applicationName(), message);
    std::exit(EXIT_FAILURE);
}

namespace {

// What glibc reserves for threads by default is sized for any program: an arena of
// 64 MiB for each thread that allocates, up to eight a core, and a stack as large as
// the main thread's limit (8 MiB) for each thread. This program's threads (the
// decoders, and Qt's event reader, D-Bus and painting helpers) allocate little and run
// shallow, so two arenas and 1 MiB stacks (the size every thread gets on Windows)
// serve them. Under an address-space limit that leaves room for more of Qt's threads,
// and a painting helper that Qt cannot start makes it wait for ever.
void boundThreadReservations()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 2);
    pthread_attr_t defaults;
    if (pthread_getattr_default_np(&defaults) == 0) {
        pthread_attr_setstacksize(&defaults, 1024 * 1024);
        pthread_setattr_default_np(&defaults);
        pthread_attr_destroy(&defaults);
    }
#endif
}

} // namespace

int start(int &argc, char **argv, const QString &applicationName, const std::function<std::unique_ptr<Form>()> &create)
{
    boundThreadReservations();
    QApplication application(argc, argv);
    QApplication::setApplicationName(applicationName);
    // Qt loads the fonts and starts its accessibility bridge (with a D-Bus thread) on
    // first use. Done here, before the pictures take their memory, a shortage shows as
    // the pictures' message, not as a crash inside fontconfig or a wait for ever on a
    // thread that could not start.
    QAccessible::isActive();
    QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Exit 0123456789"));
    try {
        const std::unique_ptr<Form> window = create();
        window->showForm();
        return QApplication::exec();
    } catch (const PictureError &error) {
        fail(QString::fromStdString(error.what()));
    } catch (const std::bad_alloc &) {
        fail(QStringLiteral("Not enough memory for the help pages"));
    } catch (const std::exception &error) { // a window that its table cannot make
        fail(QString::fromStdString(error.what()));
    }
}

} // namespace forms
