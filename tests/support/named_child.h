#pragma once

#include <QWidget>
#include <gtest/gtest.h>

namespace veredan::testing {

// The child widget of the given kind and object name; a test failure when
// there is none.
template <typename T>
T* namedChild(QWidget& parent, const char* name) {
    T* widget = parent.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

}  // namespace veredan::testing
