/*
 * Wraps the opening of files in function objects, so a command calls one opener without knowing
 * whether it is the context's or Qt's. The single-file opener goes through the one for several
 * files, which keeps the close-request check in one place. openUserManual takes its opener from
 * the caller and calls it only after its own checks.
 */
#include "shell/user_manual.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include "platform/prompts.h"
#include "platform/window_close_request.h"
#include "shell/app_context.h"

namespace veredan {

UrlOpener desktopUrlOpener() {
    return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

UrlOpener documentOpener(const AppContext& context) {
    const FilesOpener open = documentsOpener(context);
    return [open](const QUrl& url) { return open({url}); };
}

FilesOpener documentsOpener(const AppContext& context) {
    // A copy, which the returned function then holds for itself instead of referring to the
    // context.
    FilesOpener open = context.openUrls;
    if (!open) {
        open = [single = desktopUrlOpener()](const QList<QUrl>& urls) {
            bool all = true;
            // single(url) stands first, so a file that fails does not keep the following ones from
            // being tried.
            for (const QUrl& url : urls) all = single(url) && all;
            return all;
        };
    }
    // Asked when the files are to be opened: a command that began before the
    // request (a print) opens nothing once it has come.
    return [open, closeRequest = QPointer<WindowCloseRequest>(context.closeRequest)](const QList<QUrl>& urls) {
        // The QPointer turns null when the request object is destroyed; files are then opened as
        // if there were no request.
        if (closeRequest && closeRequest->pending()) return false;
        return open(urls);
    };
}

void openUserManual(const QString& programFolder, Prompts& prompts, const UrlOpener& open) {
    const QString manual = programFolder + QLatin1Char('/') + kUserManualFileName;
    const QString whereItIs = QStringLiteral("папке программы: ") + QDir::toNativeSeparators(programFolder) +
                              QStringLiteral(" в файле: \"") + kUserManualFileName + QStringLiteral("\".");
    // A folder of that name counts as not found too.
    if (!QFileInfo(manual).isFile()) {
        prompts.warn(QStringLiteral("Руководство пользователя не найдено. Оно должно находиться в ") + whereItIs +
                     QStringLiteral(" Скопируйте файл руководства в эту папку."));
        return;
    }
    // Calling an empty std::function would throw, so this case ends in a message.
    if (!open) {
        prompts.message({QStringLiteral("Не удается открыть Руководство пользователя. Оно находится в ") + whereItIs,
                         MessageButtons::Ok, MessageIcon::None, 1});
        return;
    }
    open(QUrl::fromLocalFile(manual));
}

}  // namespace veredan
