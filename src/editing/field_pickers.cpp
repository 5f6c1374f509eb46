/*
 * Turns a click on a browse button into a path stored in a page field. Both flows read the field's
 * text, derive a start folder, show the file dialog through the host's prompts and then test the
 * answer: cancelled, empty, forbidden character, no such file. The field is written after these
 * tests have passed, and once the dialog was shown the status line ends on the outcome. The
 * picture flow also reads and updates the host's remembered folder.
 */
#include "editing/field_pickers.h"

#include <QDir>
#include <QFileInfo>

#include "common/path_helpers.h"
#include "common/program_names.h"
#include "document/document_pages.h"
#include "platform/file_choosing.h"
#include "platform/prompts.h"
#include "platform/remembered_folders.h"
#include "platform/status_sink.h"

namespace veredan {

namespace {

const QString kBadCharacter = QStringLiteral("Обнаружен недопустимый символ в имени файла ");

// Accepts both kinds of slash, even mixed: "C:\a/b.jpg" gives "b.jpg". Without a slash both
// searches return -1, so mid(0) hands back the whole text.
QString fileNamePartOf(const QString& path) {
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

// The first forbidden character of a chosen name ("" when none), brackets forbidden too.
QString badCharacterOf(const QString& name) {
    QString bad;
    CheckFileNameChars(name, bad, false);
    return bad;
}

// Both folders as the file system has them: names differ by letter case.
bool sameCanonicalFolder(const QString& a, const QString& b) {
    // canonicalFilePath is empty for a path that does not exist; without the isEmpty test two
    // missing folders would count as the same one.
    const QString left = QFileInfo(a).canonicalFilePath();
    return !left.isEmpty() && left == QFileInfo(b).canonicalFilePath();
}

}  // namespace

void ChooseClassifierDatabase(PickerHost& host, DocumentPages& pages, int element) {
    StatusSink& status = host.status();
    Prompts& prompts = host.prompts();
    const QString notChosen = QStringLiteral("Файл не выбран.");
    const QString current = pages.fieldText(element).value_or(QString()).trimmed();
    QString start = FolderPartOf(current).trimmed();
    if (start.isEmpty()) start = host.programFolder();
    status.showStatus(QStringLiteral("Выберите файл КЛАДР..."));

    FileDialogRequest request;
    request.title = QStringLiteral("Выберите файл");
    request.filter = QStringLiteral("Все файлы (*.*)|*.*|Файл базы данных *.mdb|*.mdb");
    // The index counts from one: with two entries in the filter, 2 preselects the *.mdb entry.
    request.filterIndex = 2;
    request.initialFolder = start;
    request.fileName = fileNamePartOf(current);
    const FileDialogResult chosen = prompts.chooseFiles(request);
    if (!chosen.accepted) {
        status.showStatus(notChosen);
        return;
    }
    // value(0) gives an empty string for an empty list, so an accepted answer without files ends
    // in the refusal below.
    const QString file = chosen.files.value(0).trimmed();
    if (file.isEmpty()) {
        status.showStatus(notChosen);
        prompts.warn(notChosen);
        return;
    }
    // The whole path is tested here, folders included, not just the file name.
    if (const QString bad = badCharacterOf(file); !bad.isEmpty()) {
        prompts.warn(kBadCharacter + bad);
        status.showStatus(notChosen);
        return;
    }
    // isFile is false for a folder as well as for a missing path.
    if (!QFileInfo(file).isFile()) {
        status.showStatus(notChosen);
        prompts.warn(QStringLiteral("Файл не существует."));
        return;
    }
    pages.setFieldText(element, QFileInfo(file).absoluteFilePath());
    status.showStatus(QStringLiteral("Файл КЛАДР успешно выбран."));
}

void ChoosePictureFile(PickerHost& host, DocumentPages& pages, int element, bool pdfMode) {
    StatusSink& status = host.status();
    Prompts& prompts = host.prompts();
    const QString notInserted = QStringLiteral("Изображение не вставлено.");
    const QString rasters = QDir(host.programFolder()).filePath(kRastersFolder);
    // A reference, so the assignments below change the host's remembered folder directly.
    QString& risPath = host.folders().sOpenRisPath;
    const QString current = pages.fieldText(element).value_or(QString()).trimmed();

    QString start;
    if (!pdfMode && !current.isEmpty()) {
        const Answer answer = prompts.message(
            {QStringLiteral("В этот раздел уже было вставлено растровое изображение (картинка). Удалить ранее "
                            "выбранное изображение и выбрать другой файл?"),
             MessageButtons::YesNo, MessageIcon::Exclamation, 1});
        // Leaves before the status line or the remembered folder is touched, so declining has no
        // effect at all.
        if (answer != Answer::Yes) return;
        start = FolderPartOf(current).trimmed();
        // A bare name stands for a picture in the raster folder, so the dialog opens there.
        if (start.isEmpty()) start = rasters;
    }
    // Still empty in PDF mode or for an unfilled field: the remembered folder comes first, then
    // the raster folder.
    if (start.isEmpty()) start = risPath.isEmpty() ? rasters : risPath;
    status.showStatus(QStringLiteral("Выберите файл изображения..."));
    // A remembered folder that is not there is replaced by the raster folder, or by the program
    // folder when that is missing too. The replacement stays even if the dialog is cancelled.
    if (!IsExistingFolder(risPath)) risPath = IsExistingFolder(rasters) ? rasters : host.programFolder();

    FileDialogRequest request;
    request.initialFolder = start;
    request.fileName = fileNamePartOf(current);
    if (pdfMode) {
        request.title = QStringLiteral("Выбрать образ документа");
        request.filter = QStringLiteral("Образ документа (pdf)|*.pdf;|Все файлы (*.*)|*.*");
        request.filterIndex = 1;
    } else {
        request.title = QStringLiteral("Вставить изображение");
        request.filter = QStringLiteral(
            "Все файлы (*.*)|*.*|Все изображения|*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tif;*.tiff;*.cgm;*.pict;*.wmf;|"
            "Формат JPEG|*.jpg;*.jpeg|Формат PNG|*.png|Точечный рисунок Windows (BMP)|*.bmp|Формат GIF|*.gif|"
            "Формат TIFF|*.tif;*.tiff|Формат CGM|*.cgm|Macintosh PICT|*.pict|Метафайл Windows|*.wmf");
        request.filterIndex = 2;
    }
    const FileDialogResult chosen = prompts.chooseFiles(request);
    if (!chosen.accepted) {
        status.showStatus(notInserted);
        return;
    }
    const QString file = chosen.files.value(0).trimmed();
    // Done before the checks below, so a file that is then refused still moves the remembered
    // folder. A name without a folder part leaves it unchanged.
    if (const QString folder = FolderPartOf(file); !folder.isEmpty()) risPath = folder;
    if (file.isEmpty()) {
        status.showStatus(notInserted);
        prompts.warn(QStringLiteral("Изображение не было вставлено."));
        return;
    }
    if (const QString bad = badCharacterOf(file); !bad.isEmpty()) {
        prompts.warn(kBadCharacter + bad);
        status.showStatus(notInserted);
        return;
    }
    if (!QFileInfo(file).isFile()) {
        status.showStatus(notInserted);
        prompts.warn(QStringLiteral("Файл не существует."));
        return;
    }
    const QFileInfo info(file);
    // With the program in C:\P, a.png directly in its raster folder is stored as "a.png"; one in a
    // subfolder of it has a different absolutePath and keeps its full path.
    pages.setFieldText(element, sameCanonicalFolder(info.absolutePath(), rasters) ? info.fileName()
                                                                                   : info.absoluteFilePath());
    status.showStatus(QStringLiteral("Файл изображения успешно выбран."));
}

}  // namespace veredan
