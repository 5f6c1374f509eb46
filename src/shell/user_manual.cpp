#include "shell/user_manual.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

#include "platform/prompts.h"
#include "shell/app_context.h"

namespace veredan {

QString productWords(const QString& title) {
    const QString trimmed = title.trimmed();
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    if (colon > 0 && colon < trimmed.size() - 1) return trimmed.mid(colon + 1).trimmed();
    return trimmed;
}

UrlOpener desktopUrlOpener() {
    return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

void openUserManual(const QString& programFolder, Prompts& prompts, const UrlOpener& open) {
    const QString product = productWords(kApplicationTitle);
    const QString howToOpen = QStringLiteral("Для открытия Руководства пользователя выполните: Пуск - Программы - ") +
                              product +
                              QStringLiteral(" - Руководство пользователя, либо найдите файл руководства "
                                             "самостоятельно с помощью Проводника.");
    const QString manual = programFolder + QLatin1Char('/') + kUserManualFileName;
    if (!QFileInfo(manual).isFile()) {
        prompts.warn(QStringLiteral("Руководство пользователя не найдено. Оно должно находиться в папке программы: ") +
                     QDir::toNativeSeparators(programFolder) + QStringLiteral(" в файле: \"") + kUserManualFileName +
                     QStringLiteral("\". ") + howToOpen);
        return;
    }
    if (!open || !open(QUrl::fromLocalFile(manual))) {
        prompts.message({QStringLiteral("Не удается открыть Руководство пользователя. ") + howToOpen,
                         MessageButtons::Ok, MessageIcon::None, 1});
    }
}

}  // namespace veredan
