#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

namespace veredan::testing {

// The child of a form with that object name (UTF-8); a missing one fails the test.
template <typename T>
T* child(QWidget& form, const char* name) {
    T* widget = form.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

}  // namespace veredan::testing
