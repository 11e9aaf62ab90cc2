#pragma once

// Finding a QtGui window's widgets as the user sees them, for the tests of the program on QtGui.

#include <QPushButton>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <type_traits>

#include "gui/qt/qt_gui.h"

namespace tonvaro {

// The window's first widget of the kind; for buttons the occurrence-th one (0: the first) with
// the text.
template <typename Widget>
Widget* Find(qt::QtGui& gui, WindowId window, const QString& text = {}, int occurrence = 0) {
    for (Widget* widget : gui.WindowWidget(window)->findChildren<Widget*>()) {
        if constexpr (std::is_same_v<Widget, QPushButton>) {
            if (widget->text() != text || occurrence-- > 0) {
                continue;
            }
        }
        return widget;
    }
    ADD_FAILURE() << "no such widget";
    return nullptr;
}

}  // namespace tonvaro
