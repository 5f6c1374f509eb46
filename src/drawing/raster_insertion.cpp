/*
 * Leads the user through attaching a picture file to the section copy of the selected tab.
 * CheckRasterTarget settles whether the copy can take a raster, the file dialog supplies a path,
 * the path is vetted, and the collected drawing lists then go with it to the launcher, which does
 * the registration. An early exit replaces the busy status text with an outcome. The lists and the
 * remembered folders belong to the caller and may have changed even when no raster was inserted.
 */
#include "drawing/raster_insertion.h"

#include <QDir>
#include <QFileInfo>

#include "common/path_helpers.h"
#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "drawing/drawing_command.h"
#include "drawing/drawing_lists.h"
#include "platform/prompts.h"
#include "platform/remembered_folders.h"
#include "platform/status_sink.h"

namespace veredan {

namespace {

const QString kNotInserted = QStringLiteral("Растр не вставлен.");

void refuse(const RasterInsertionContext& c, const QString& message) {
    c.status.showStatus(kNotInserted);
    if (!message.isEmpty()) c.prompts.warn(message);
}

}  // namespace

QString RasterDialogFolder(const QString& remembered, const QString& programFolder) {
    // A remembered folder that has since been removed fails isDir and falls through to the next
    // candidate; programFolder, the last resort, is returned untested.
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) return remembered;
    const QString rasters = QDir(programFolder).filePath(QStringLiteral("Растры"));
    if (QFileInfo(rasters).isDir()) return rasters;
    return programFolder;
}

RasterTarget CheckRasterTarget(DocumentPages& pages, DrawingLists& lists, Prompts& prompts) {
    const SelectedSectionCopy selected = SelectedCopyOf(pages);
    // Set before the checks, so the lists point at the selected copy even when the target is then
    // refused.
    lists.lViewSection = selected.sectionIndex;
    lists.lViewCopy = selected.copy;
    const QList<bool>& rasterKinds = pages.definition().bRasterSectionKinds;
    const int kind = selected.sectionIndex;
    const RasterRecord* record = pages.state().raster(kind, selected.copy);
    // The order of the tests matters: a kind of -1 or one past the end of the list stops here
    // before rasterKinds is indexed, and a null record stops before it is read below.
    if (kind < 0 || kind >= rasterKinds.size() || !rasterKinds[kind] || !record) {
        prompts.warn(QStringLiteral("В этом разделе нет таблиц с координатами точек, поэтому в растре нет "
                                    "необходимости. Выберите другой раздел и повторите операцию."));
        return RasterTarget::NoRasterKind;
    }
    if (record->registered) {
        const Answer answer = prompts.message(
            {QStringLiteral("В этом разделе уже существует растр. Удалить его и зарегистрировать новый растр?"),
             MessageButtons::YesNo, MessageIcon::Exclamation, 1});
        if (answer != Answer::Yes) return RasterTarget::KeepExisting;
    }
    return RasterTarget::Accepted;
}

void InsertRaster(const RasterInsertionContext& c) {
    c.status.showStatus(QStringLiteral("Идет вставка растра..."));
    switch (CheckRasterTarget(c.pages, c.lists, c.prompts)) {
    case RasterTarget::NoRasterKind:
        c.status.showStatus(kNotInserted);
        return;
    case RasterTarget::KeepExisting:
        c.status.showStatus(QStringLiteral("Вставка растра отменена, оставлен прежний растр."));
        return;
    case RasterTarget::Accepted:
        break;
    }

    // The resolved folder is written back before the dialog opens, so it stays in sOpenRisPath
    // even if the user cancels.
    c.folders.sOpenRisPath = RasterDialogFolder(c.folders.sOpenRisPath, c.programFolder);
    FileDialogRequest request;
    request.title = QStringLiteral("Вставить растр");
    request.filter = QStringLiteral("Растры (*.bmp, *.jpg, *.gif)|*.bmp;*.jpg;*.gif|Все файлы (*.*)|*.*");
    request.initialFolder = c.folders.sOpenRisPath;
    c.status.showStatus(QStringLiteral("Выберите файл растрового изображения."));
    const FileDialogResult chosen = c.prompts.chooseFiles(request);
    if (!chosen.accepted) {
        c.status.showStatus(kNotInserted);
        return;
    }
    c.status.showStatus(QStringLiteral("Идет вставка растра..."));
    // value(0) yields an empty string for an empty list, so an accepted dialog without a file ends
    // in the same refusal as a blank name.
    const QString path = chosen.files.value(0).trimmed();
    if (path.isEmpty()) {
        refuse(c, QStringLiteral("Растр не был вставлен."));
        return;
    }
    // Remembered before the path is vetted, so the next dialog starts in this folder even if the
    // file is refused.
    c.folders.sOpenRisPath = QFileInfo(path).absolutePath();
    QString bad;
    CheckFileNameChars(path, bad, false);
    if (!bad.isEmpty()) {
        refuse(c, QStringLiteral("Обнаружен недопустимый символ в имени файла ") + bad);
        return;
    }
    // Only a regular file is a picture: a folder or a pipe is never opened.
    if (!QFileInfo(path).isFile()) {
        refuse(c, QStringLiteral("Файл не существует."));
        return;
    }

    // registerRaster works over the collected lists, so they are filled just before it, once the
    // path has passed its checks.
    CollectSelectedDrawing(c.pages, c.lists);
    const bool registered = c.launcher.registerRaster(c.lists, path);
    c.status.showStatus(registered ? QStringLiteral("Готово.") : QStringLiteral("Растр не был вставлен."));
}

}  // namespace veredan
