// A window built from its layout table, with its controls and picture elements.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QPalette>
#include <QWidget>

#include "controls.h"
#include "layout.h"
#include "pictures.h"

namespace forms {

class Form : public QWidget
{
    Q_OBJECT
public:
    // Creates the window and its controls from the table and starts decoding the
    // pictures and the icon. Runs none of the program's routines. Throws PictureError.
    explicit Form(const FormDef &definition);
    ~Form() override;

    // The control of that name and kind, or nullptr.
    template<typename Control>
    Control *control(const char *name) const
    {
        const auto found = m_widgets.find(name);
        return found == m_widgets.end() ? nullptr : qobject_cast<Control *>(found->second);
    }
    Image *image(const char *name) const;

    // Shows the window at its place, active, with the first control in focus order
    // holding the focus. Pictures still decoding are waited for only when drawn.
    void showForm();

    // Ends the program at once with exit status 0: no routine of the program runs after it.
    void end();
    bool hasEnded() const { return m_ended; }

    PictureDecoder &pictures() { return *m_pictures; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class Image;
    // Ends the program with the message of the first picture that failed; later
    // failures, from a paint or from a decoding worker, are the same story and say nothing.
    // Runs from the event loop only, never inside a paint event.
    void pictureFailed(const QString &message);
    void reportLater(const QString &message);
    void pictureMoved(const QRect &before, const QRect &after);
    void createControl(const ControlDef &definition);
    void setFocusOrder(const FormDef &definition);

    const FormDef &m_definition;
    std::vector<QByteArray> m_pictureData; // the JPEG bytes, which the decoder reads
    std::unique_ptr<PictureDecoder> m_pictures;
    std::map<std::string, QWidget *> m_widgets;
    std::vector<QWidget *> m_windowed; // the window's own windowed controls, the topmost first
    // Picture elements in stacking order, the topmost first.
    std::vector<std::pair<std::string, std::unique_ptr<Image>>> m_images;
    bool m_ended = false;
    bool m_failed = false;
};

// Reports a failure that ends the program: on stderr, and in a message box where
// there is a display. Exits with a non-zero status.
[[noreturn]] void fail(const QString &message);

// The program's start: makes the application from the command line, then the window
// with `create`, shows it and runs the event loop for as long as the window exists.
// A picture that cannot be decoded or does not fit in memory, at creation or later,
// ends the program through fail(). Returns the program's exit status.
int start(int &argc, char **argv, const QString &applicationName,
          const std::function<std::unique_ptr<Form>()> &create);

} // namespace forms
