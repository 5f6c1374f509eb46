/*
 * Copies a raster record, from another section copy or another plan file, over the record of the
 * section copy being viewed. Both commands check the target first, let the chooser pick a source
 * and end in copyChosenRaster, the one place here that writes a record of the open plan. The file
 * command first asks for a file and reads it into separate tables, so a failure or a cancel before
 * the choice leaves the open plan's records as they were.
 */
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
#include "platform/files/save_messages.h"
#include "platform/long_work.h"
#include "platform/memory_release.h"
#include "platform/text_file_lines.h"
#include "shell/files/other_plan_rasters.h"

namespace veredan {

namespace {

const QString kChooseSection = QStringLiteral("Выберите раздел, из которого нужно перенести параметры растра...");
const QString kDone = QStringLiteral("Готово.");
// A plan file larger than this is refused before it is read.
constexpr qint64 kMaxPlanBytes = 256LL * 1024 * 1024;
// Lines read between two reports of progress.
constexpr qsizetype kPlanLinesPerReport = 4096;

bool isFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// The chosen raster copied over the target; false when the choice names no record.
bool copyChosenRaster(const RasterCopyContext& c, const DocumentState& source, const ChosenRaster& chosen,
                      const QString& doneStatus) {
    // The section key is text while records are looked up by number; a key that is not a number
    // becomes 0. Both records are checked before the copy, so a failed lookup changes nothing and
    // marks nothing modified.
    const RasterRecord* from = source.raster(chosen.sChosenSection.toInt(), chosen.lChosenCopy);
    RasterRecord* to = c.pages.state().raster(c.lists.lViewSection, c.lists.lViewCopy);
    if (!from || !to) {
        c.status.showStatus(kDone);
        return false;
    }
    *to = *from;
    // The mark follows the copy, so the callback sees the new record; an empty callback is
    // allowed.
    if (c.markModified) c.markModified();
    c.status.showStatus(doneStatus);
    c.prompts.inform(QStringLiteral("Растр зарегистрирован в данном разделе."));
    return true;
}

}  // namespace

void CopyRasterFromSection(const RasterCopyContext& c) {
    // The target is checked before the user is asked for a source, so no choice is made in vain.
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

    // This is a reference: each assignment below changes the remembered folder itself, not a copy.
    // A folder that no longer exists is replaced by the plans folder, or by the program folder
    // when that is missing too.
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
    // An accepted dialog with an empty list gives an empty text here and is handled like a blank
    // name.
    const QString path = answer.files.value(0).trimmed();
    if (path.isEmpty()) {
        c.status.showStatus(QStringLiteral("Файл не был выбран."));
        c.prompts.warn(QStringLiteral("Файл не был выбран."));
        return;
    }
    // The folder is remembered before the file is tested, so it is kept even when the file is
    // missing or cannot be read.
    if (const QString folder = QFileInfo(path).absolutePath(); !folder.isEmpty()) openPath = folder;
    if (!QFileInfo::exists(path)) {
        c.prompts.warn(QStringLiteral("Файл не найден."));
        return;
    }
    // Only a regular file is read (a pipe would wait for ever), and a bounded one, off the window's thread: the
    // look's finishing of a save of the plan cut short and a wait for a save under way are shown, with Cancel.
    GivenOrInlineRunner runner(c.longWork);
    // The work below fills these three, so they are read only after run has returned.
    QString error;
    FileNotice notice;
    std::optional<OtherPlanRasters> read;
    const bool finished = runner.run([&](WorkProgress& progress) {
        TextFileLines file(
            path, kMaxPlanBytes, systemFileCalls(), [&] { return progress.cancelRequested(); },
            [&](bool byReaders) { progress.beginStage(waitingForFileStage(byReaders), 0); });
        // The notice is taken before the test for failure, so that it can be shown for a refused
        // file as well.
        notice = file.notice();
        if (!file.ok()) {
            error = file.error();
            return;
        }
        progress.beginStage(QStringLiteral("Чтение файла..."), file.size());
        qsizetype lines = 0;
        const auto next = [&](QString& line) {
            if (++lines % kPlanLinesPerReport == 0) progress.advance(file.position());
            return !progress.cancelRequested() && file.next(line);
        };
        read = readOtherPlanRasters(next, c.pages.definition(), c.programFolder);
        // The reader may stop before the last line, so a read that was not cancelled is moved on
        // to the full size.
        if (!progress.cancelRequested()) progress.advance(file.size());
    });
    ReleaseFreedMemory();
    showFileNotice(c.prompts, notice);
    if (!finished || !read) {
        // A cancelled read gets the status text alone, and a refused file has already been
        // explained by its notice; other failures are reported here with their error.
        if (finished && !notice.refused)
            c.prompts.warn(QStringLiteral("Возникла ошибка при открытии файла: ") + error +
                           QStringLiteral(" Файл не был открыт."));
        c.status.showStatus(QStringLiteral("Файл не открыт."));
        return;
    }
    const OtherPlanRasters& other = *read;
    // Lines after an empty line are not read, as when a plan is opened: the user is told.
    const QString unread = other.linesNotRead > 0
                               ? QStringLiteral(" Файл прочитан не полностью: не прочитано строк: %1.")
                                     .arg(other.linesNotRead)
                               : QString();
    // The remark on unread lines is added to this and the later status texts, since each one
    // replaces the text before it.
    c.status.showStatus(kChooseSection + unread);
    const std::optional<ChosenRaster> chosen = c.chooser.choose(*other.tables);
    if (!chosen) {
        c.status.showStatus(kDone + unread);
        return;
    }
    // The source is the other plan's tables, while the target is still looked up in the open plan.
    copyChosenRaster(c, *other.tables, *chosen, QStringLiteral("Растр зарегистрирован.") + unread);
}

}  // namespace veredan
