#pragma once

#include <QApplication>
#include <QProgressDialog>

namespace veredan::testing {

// The progress dialog a long work shows, once it stands; nullptr when none does.
inline QProgressDialog* shownProgressDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QProgressDialog*>(widget); dialog && dialog->isVisible()) return dialog;
    }
    return nullptr;
}

}  // namespace veredan::testing
