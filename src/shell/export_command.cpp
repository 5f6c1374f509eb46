/*
 * Exports the plan's points to a text file in one pass: gather the points, ask for a file, settle
 * its extension, write. Each step that fails or is declined sets the same status and returns
 * false, so nothing after it runs. Questions and messages go through the window's prompts, and the
 * outcome is left in the status line.
 */
#include "shell/export_command.h"

#include <QFileInfo>
#include <QLineEdit>

#include "platform/file_notice.h"
#include "platform/prompts.h"
#include "platform/status_sink.h"
#include "platform/text_file.h"
#include "shell/document_operations.h"
#include "shell/files/points_export.h"
#include "shell/main_window.h"
#include "shell/plan_names.h"

namespace veredan {
namespace {

// Serves both as the status text and as the closing sentence of the warnings.
const QString kNotExported = QStringLiteral("Файл не экспортирован.");
const QString kExportFilter = QStringLiteral("Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*|");

}  // namespace

bool exportPlanPoints(MainWindow& window, DocumentOperations& document) {
    Prompts& prompts = *window.context().prompts;
    StatusSink& status = window.status();
    // Comes before the points are read: hiding an editor first writes what it shows into its cell,
    // so a coordinate still being typed is exported too.
    document.hideOverlayEditors();
    const QList<ExportedPoint> points = exportedPoints(document.pointRowsOfPlan());
    if (points.isEmpty()) {
        prompts.warn(QStringLiteral("В таблицах координат плана нет ни одной точки. ") + kNotExported);
        status.showStatus(kNotExported);
        return false;
    }

    FileDialogRequest request;
    request.title = QStringLiteral("Экспортировать");
    request.filter = kExportFilter;
    request.save = true;
    request.initialFolder = window.context().folder(kExportFolder);
    request.fileName = documentDisplayName(window.fileNameBox()->text().trimmed());
    const FileDialogResult chosen = prompts.chooseFiles(request);
    // Cancel, an empty list and a blank name all become an empty path, handled as one case below.
    const QString chosenPath = chosen.accepted && !chosen.files.isEmpty() ? chosen.files.constFirst().trimmed() : QString();
    if (chosenPath.isEmpty()) {
        status.showStatus(kNotExported);
        return false;
    }
    // The dialog confirms replacing the file it names; a name that gets the
    // extension added names another file, which is confirmed here.
    const bool extensionAdded = QFileInfo(chosenPath).suffix().isEmpty();
    // "plan" becomes "plan.txt", while "plan.v2" already has a suffix and stays as it is.
    const QString path = extensionAdded ? chosenPath + QStringLiteral(".txt") : chosenPath;
    if (extensionAdded && QFileInfo::exists(path)) {
        const Answer answer = prompts.message({QStringLiteral("Файл \"") + path + QStringLiteral("\" уже существует. Заменить его?"),
                                               MessageButtons::YesNo, MessageIcon::Question, 2});
        // Any answer but Yes keeps the existing file, as the write has not begun.
        if (answer != Answer::Yes) {
            status.showStatus(kNotExported);
            return false;
        }
    }

    const TextFileWrite written = writeTextFile(path, pointExportLines(points));
    if (!written.ok) {
        prompts.message({QStringLiteral("Не удалось записать файл \"") + path + QStringLiteral("\". ") + written.error +
                             QLatin1Char(' ') + kNotExported,
                         MessageButtons::Ok, MessageIcon::Exclamation, 1});
        status.showStatus(kNotExported);
        return false;
    }
    // A write that succeeded may still carry a notice, told before the final status.
    showFileNotice(prompts, written.notice);
    status.showStatus(QStringLiteral("Экспортировано точек: %1. Файл: %2").arg(points.size()).arg(path));
    return true;
}

}  // namespace veredan
