#pragma once

class QRect;
class QWidget;

namespace forms {

// Keeps a top-level window out of the taskbar. On X11 this is the window state
// _NET_WM_STATE_SKIP_TASKBAR, which must be set before the window is first mapped;
// on other window systems it does nothing.
void skipTaskbar(QWidget &window);

// Keeps a frameless top-level window at its place (the client area in screen pixels),
// as a window without a frame that cannot be moved or resized. On X11 it asks the
// window manager to allow no move, resize, minimise or maximise and to add no frame,
// and answers a manager that places, maximises or resizes it anyway by putting it back
// once. Call before the window is first shown; on other window systems it does nothing.
void holdPlace(QWidget &window, const QRect &place);

} // namespace forms
