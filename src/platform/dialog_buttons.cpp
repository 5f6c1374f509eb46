#include "platform/dialog_buttons.h"

#include <QDialog>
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
    QObject::connect(buttons.help, &QPushButton::clicked, dialog, [openManual = std::move(openManual)] {
        if (openManual) openManual();
    });
    return buttons;
}

}  // namespace veredan
