/*
 * The button beside a settings field ends up here. The click handler turns the element number into
 * a field index and decides by control kind and browse mode: image and PDF fields go to the file
 * picker below, a few cases end at once, and the rest go to the general browse routine. The picker
 * writes to the field only after every check has passed, so a cancelled or refused choice leaves
 * the field's text as it was.
 */
#include "settings_window/settings_field_buttons.h"

#include <QDir>
#include <QFileInfo>

#include "common/path_helpers.h"
#include "common/program_names.h"
#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/element_numbers.h"
#include "editing/field_browse.h"
#include "platform/file_choosing.h"
#include "platform/prompts.h"
#include "platform/remembered_folders.h"
#include "platform/status_sink.h"

namespace veredan {
namespace {

const QString kNotInserted = QStringLiteral("Изображение не вставлено.");

const QString kPictureFilter = QStringLiteral(
    "Все файлы (*.*)|*.*|Все изображения|*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tif;*.tiff;*.cgm;*.pict;*.wmf;*.pdf;|"
    "Формат JPEG|*.jpg;*.jpeg|Формат PNG|*.png|Точечный рисунок Windows (BMP)|*.bmp|Формат GIF|*.gif|"
    "Формат TIFF|*.tif;*.tiff|Формат CGM|*.cgm|Macintosh PICT|*.pict|Метафайл Windows|*.wmf");
const QString kPdfFilter = QStringLiteral("Образ документа (pdf)|*.pdf;|Все файлы (*.*)|*.*");

bool isFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// Folders compare as paths in any letter case.
bool sameFolder(const QString& a, const QString& b) {
    return NormalizeFolderPath(a).compare(NormalizeFolderPath(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

void AttachImageFile(DocumentPages& pages, PickerHost& host, int element, bool pdfMode) {
    Prompts& prompts = host.prompts();
    StatusSink& status = host.status();
    // A reference into the host's remembered folders: assigning to it changes where later pickers
    // start.
    QString& lastFolder = host.folders().sOpenRisPath;
    const QString rasters = QDir(host.programFolder()).filePath(kRastersFolder);
    const QString current = pages.fieldText(element).value_or(QString()).trimmed();

    QString startFolder;
    // Only picture fields ask before replacing a file; in PDF mode the dialog opens at once, in
    // the remembered folder.
    if (!pdfMode && !current.isEmpty()) {
        if (prompts.message({QStringLiteral("Файл уже приложен. Удалить ранее выбранное изображение и выбрать другой "
                                            "файл?"),
                             MessageButtons::YesNo, MessageIcon::Exclamation, 1}) != Answer::Yes)
            return;
        startFolder = FolderPartOf(current).trimmed();
        // A stored name without a folder belongs to the rasters folder, because files chosen from
        // there are saved by bare name at the end.
        if (startFolder.isEmpty()) startFolder = rasters;
    }
    if (startFolder.isEmpty()) startFolder = lastFolder.isEmpty() ? rasters : lastFolder;
    status.showStatus(QStringLiteral("Выберите файл изображения..."));
    // The start folder is already settled at this point. This replaces a remembered folder that is
    // gone, which matters after a cancel, since an accepted choice overwrites it anyway.
    if (!isFolder(lastFolder)) lastFolder = isFolder(rasters) ? rasters : host.programFolder();

    FileDialogRequest request;
    request.title = pdfMode ? QStringLiteral("Выбрать образ документа") : QStringLiteral("Вставить изображение");
    request.filter = pdfMode ? kPdfFilter : kPictureFilter;
    // Filters count from 1, so 2 preselects all images, while PDF mode starts on its first entry,
    // the PDF files.
    request.filterIndex = pdfMode ? 1 : 2;
    request.initialFolder = startFolder;
    request.fileName = FileNamePartOf(current);
    const FileDialogResult result = prompts.chooseFiles(request);
    if (!result.accepted) {
        status.showStatus(kNotInserted);
        return;
    }
    QString chosen = result.files.value(0).trimmed();
    // The folder is remembered before the file is checked, so even a refused file moves the
    // starting point of the next dialog.
    lastFolder = FolderPartOf(chosen);
    if (chosen.isEmpty()) {
        status.showStatus(kNotInserted);
        prompts.warn(QStringLiteral("Изображение не было вставлено."));
        return;
    }
    QString bad;
    CheckFileNameChars(chosen, bad, false);
    if (!bad.isEmpty()) {
        prompts.warn(QStringLiteral("Обнаружен недопустимый символ в имени файла ") + bad);
        status.showStatus(kNotInserted);
        return;
    }
    // isFile is also false for a folder, so a folder's path is refused along with a missing file.
    if (!QFileInfo(chosen).isFile()) {
        status.showStatus(kNotInserted);
        prompts.warn(QStringLiteral("Файл не существует."));
        return;
    }
    // A file directly in the rasters folder loses its path: "plan.png" there is stored as just
    // "plan.png". A file in a subfolder or elsewhere keeps its full path.
    if (sameFolder(FolderPartOf(chosen), rasters)) chosen = FileNamePartOf(chosen);
    pages.setFieldText(element, chosen);
    status.showStatus(QStringLiteral("Файл изображения успешно выбран."));
}

namespace {

// Nothing else is chosen from a settings field: a picture field of a graphic
// kind does nothing, and no classifier database is chosen here.
class NoFieldChoosers final : public FieldChoosers {};

}  // namespace

void SettingsFieldButtons::Cmd_Click(int element) {
    const DocumentDefinition& d = m_pages.definition();
    const int field = fieldIndexOfElement(element);
    if (field < 0) return;
    const QString kind = d.sFieldControlKinds.value(field);
    const QString mode = d.sFieldBrowseModes.value(field);
    if (kind == QStringLiteral("Обзор")) {
        if (mode == QStringLiteral("pdf") || mode == QStringLiteral("6")) {
            AttachImageFile(m_pages, m_host, element, mode == QStringLiteral("pdf"));
            return;
        }
        // Mode "12" ends here without any action; other modes of a browse field fall through to
        // the general routine below.
        if (mode == QStringLiteral("12")) return;
    } else if (kind == QStringLiteral("Исправить")) {
        // The structured value has no editor: the button only takes the cell editors away.
        m_pages.УбратьКомбо();
        return;
    }
    NoFieldChoosers choosers;
    BrowseFieldValue(FieldBrowseContext{m_pages, m_host, m_settings, choosers, kTemplatesFolder}, element);
}

}  // namespace veredan
