#pragma once

class QWidget;

namespace forms {

// Keeps a top-level window out of the taskbar. On X11 this is the window state
// _NET_WM_STATE_SKIP_TASKBAR, which must be set before the window is first mapped;
// on other window systems it does nothing.
void skipTaskbar(QWidget &window);

} // namespace forms
