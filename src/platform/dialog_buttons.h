#pragma once

#include <functional>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QString;

namespace veredan {

// The OK, Отмена and Помощь buttons of the program's forms: OK is the default
// button, Помощь never takes Enter and opens the user manual when clicked.
// The caller connects OK and Отмена (some forms check their answers first)
// and places the buttons.
struct DialogButtons {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* help = nullptr;
};

DialogButtons makeDialogButtons(QDialog* dialog, const QString& helpObjectName, std::function<void()> openManual);

// The three buttons in a row at the right, OK first.
QHBoxLayout* dialogButtonRow(const DialogButtons& buttons);

}  // namespace veredan
