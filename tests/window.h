// Shared by the window tests: the help window, shown and active, and what it shows.
#pragma once

#include <memory>

#include <QTest>

#include "forms/conversions.h"
#include "viewer/form1.h"
#include "viewer/strip.h"

inline std::unique_ptr<viewer::Form1> openWindow()
{
    auto window = std::make_unique<viewer::Form1>();
    window->showForm();
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the window did not become active");
    return window;
}

// The scroll position, the five tops and the box agree.
inline bool inStep(const viewer::Form1 &window)
{
    const int p = window.VScroll1.value();
    for (std::size_t i = 0; i < window.pageImages.size(); ++i)
        if (window.pageImages[i]->top() != float(viewer::strip::stripOffsets[i] - 27 * p))
            return false;
    return window.Text1.text() == forms::decimalText(viewer::strip::pageOfPosition(p));
}
