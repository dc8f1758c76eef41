// The window system the program runs on, chosen before the application object exists.
#pragma once

namespace forms {

// Makes Qt run on X11 (its xcb platform) wherever an X display is at hand, because only
// there does a window keep its own place on the screen and stay out of the taskbar; a
// Wayland compositor places its clients' windows itself. Call it before the
// QApplication is created. It only sets QT_QPA_PLATFORM for this process:
//   QT_QPA_PLATFORM   DISPLAY        result
//   unset or empty    set            "xcb;wayland"
//   unset or empty    unset, empty   left alone: Qt picks (Wayland on a Wayland desktop)
//   set               any            left alone: the user's choice
// A "-platform" argument still wins over all of these, as Qt reads it after the variable.
void choosePlatform();

} // namespace forms
