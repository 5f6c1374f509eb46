/*
 * Builds the shared buttons of a dialog and lays them out; the buttons are children of the dialog,
 * which deletes them.
 */
#include "platform/dialog_buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace veredan {

DialogButtons makeDialogButtons(QDialog* dialog, const QString& helpObjectName, std::function<void()> openManual) {
    DialogButtons buttons;
    buttons.ok = new QPushButton(QStringLiteral("OK"), dialog);
    buttons.ok->setObjectName(QStringLiteral("OKButton"));
    buttons.ok->setDefault(true);
    buttons.cancel = new QPushButton(QStringLiteral("Отмена"), dialog);
    buttons.cancel->setObjectName(QStringLiteral("CancelButton"));
    buttons.help = new QPushButton(QStringLiteral("Помощь"), dialog);
    buttons.help->setObjectName(helpObjectName);
    buttons.help->setAutoDefault(false);
    // The dialog is the connection's context, so the handler goes with it. An empty openManual is
    // allowed and makes the click do nothing.
    QObject::connect(buttons.help, &QPushButton::clicked, dialog, [openManual = std::move(openManual)] {
        if (openManual) openManual();
    });
    return buttons;
}

QHBoxLayout* dialogButtonRow(const DialogButtons& buttons) {
    // The row is made without a parent, so the caller must add it to a layout or widget that will
    // own it.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(buttons.ok);
    row->addWidget(buttons.cancel);
    row->addWidget(buttons.help);
    return row;
}

}  // namespace veredan
