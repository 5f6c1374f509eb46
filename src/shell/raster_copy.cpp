#include "shell/raster_copy.h"

#include <QDir>
#include <QFileInfo>

#include "common/program_names.h"
#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "drawing/drawing_lists.h"
#include "drawing/raster_insertion.h"
#include "platform/file_notice.h"
#include "platform/prompts.h"
#include "platform/remembered_folders.h"
#include "platform/status_sink.h"
#include "platform/text_file.h"
#include "shell/files/other_plan_rasters.h"

namespace veredan {

namespace {

const QString kChooseSection = QStringLiteral("Выберите раздел, из которого нужно перенести параметры растра...");
const QString kDone = QStringLiteral("Готово.");
// A plan file larger than this is refused before it is read.
constexpr qint64 kMaxPlanBytes = 256LL * 1024 * 1024;

bool isFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// The chosen raster copied over the target; false when the choice names no record.
bool copyChosenRaster(const RasterCopyContext& c, const DocumentState& source, const ChosenRaster& chosen,
                      const QString& doneStatus) {
    const RasterRecord* from = source.raster(chosen.sChosenSection.toInt(), chosen.lChosenCopy);
    RasterRecord* to = c.pages.state().raster(c.lists.lViewSection, c.lists.lViewCopy);
    if (!from || !to) {
        c.status.showStatus(kDone);
        return false;
    }
    *to = *from;
    if (c.markModified) c.markModified();
    c.status.showStatus(doneStatus);
    c.prompts.inform(QStringLiteral("Растр зарегистрирован в данном разделе."));
    return true;
}

}  // namespace

void CopyRasterFromSection(const RasterCopyContext& c) {
    if (CheckRasterTarget(c.pages, c.lists, c.prompts) != RasterTarget::Accepted) return;
    c.status.showStatus(kChooseSection);
    const std::optional<ChosenRaster> chosen = c.chooser.choose(c.pages.state());
    if (!chosen) {
        c.status.showStatus(kDone);
        return;
    }
    copyChosenRaster(c, c.pages.state(), *chosen, QStringLiteral("Растр зарегистрирован."));
}

void CopyRasterFromDocumentFile(const RasterCopyContext& c) {
    if (CheckRasterTarget(c.pages, c.lists, c.prompts) != RasterTarget::Accepted) return;
    c.status.showStatus(QStringLiteral("Выберите файл, из которого нужно перенести параметры растра..."));

    QString& openPath = c.folders.sOpenPath;
    if (!isFolder(openPath)) {
        const QString plans = QDir(c.programFolder).filePath(kPlansFolder);
        openPath = isFolder(plans) ? plans : c.programFolder;
    }
    FileDialogRequest request;
    request.title = QStringLiteral("Открыть");
    request.filter = QStringLiteral("Градостроительный план (*.vrd)|*.vrd|Все файлы (*.*)|*.*|");
    request.initialFolder = openPath;
    const FileDialogResult answer = c.prompts.chooseFiles(request);
    if (!answer.accepted) {
        c.status.showStatus(QStringLiteral("Файл плана не выбран."));
        return;
    }
    const QString path = answer.files.value(0).trimmed();
    if (path.isEmpty()) {
        c.status.showStatus(QStringLiteral("Файл не был выбран."));
        c.prompts.warn(QStringLiteral("Файл не был выбран."));
        return;
    }
    if (const QString folder = QFileInfo(path).absolutePath(); !folder.isEmpty()) openPath = folder;
    if (!QFileInfo::exists(path)) {
        c.prompts.warn(QStringLiteral("Файл не найден."));
        return;
    }
    // Only a regular file is read (a pipe would wait for ever), and a bounded one.
    const TextFileRead read = readTextFile(path, kMaxPlanBytes);
    if (!read.ok) {
        c.prompts.warn(QStringLiteral("Возникла ошибка при открытии файла: ") + read.error +
                       QStringLiteral(" Файл не был открыт."));
        c.status.showStatus(QStringLiteral("Файл не открыт."));
        return;
    }
    showFileNotice(c.prompts, read.notice);
    const OtherPlanRasters other =
        readOtherPlanRasters(read.lines, c.pages.definition(), c.programFolder,
                             [&c](const QString& text) { c.status.showStatus(text); });
    // Lines after an empty line are not read, as when a plan is opened: the user is told.
    const QString unread = other.linesNotRead > 0
                               ? QStringLiteral(" Файл прочитан не полностью: не прочитано строк: %1.")
                                     .arg(other.linesNotRead)
                               : QString();
    c.status.showStatus(kChooseSection + unread);
    const std::optional<ChosenRaster> chosen = c.chooser.choose(*other.tables);
    if (!chosen) {
        c.status.showStatus(kDone + unread);
        return;
    }
    copyChosenRaster(c, *other.tables, *chosen, QStringLiteral("Растр зарегистрирован.") + unread);
}

}  // namespace veredan
