/*
 * Saves MapInfo's front window as a picture file and records that file in the current section's
 * drawing field. The import first settles everything that can stop it without MapInfo: a present
 * section, a picture field on the tab, consent to replace an earlier picture. It then picks the
 * type and a free path, asks once more, and only after that acquires the link, runs one MapBasic
 * command and releases the link. Success is judged by the file found on disk, and the field is
 * written last, so the earlier endings leave it untouched.
 */
#include "import/coordinates/map_info_picture.h"

#include <QDir>
#include <QFileInfo>

#include "common/path_helpers.h"
#include "common/program_names.h"
#include "document/document_definition.h"
#include "import/coordinates/coordinate_import_host.h"
#include "import/coordinates/coordinate_import_target.h"
#include "platform/map_info_link.h"
#include "platform/prompts.h"
#include "platform/status_sink.h"

namespace veredan {

namespace {

// Numbered names tried before the rasters folder counts as full.
constexpr int kMaxNumberedNames = 100'000;

const QString kFailedStatus = QStringLiteral("Ошибка вставки изображения окна карты из MapInfo.");

// An empty file counts as a failure. The path was free when it was chosen, so a file with content
// there is taken as the result of the save command.
bool isWrittenPicture(const QString& path) {
    const QFileInfo file(path);
    return file.exists() && file.isFile() && file.size() > 0;
}

}  // namespace

// Upper-casing makes the match ignore case: "png" gives "PNG". Blanks are not trimmed, so " png"
// falls back to JPEG, as does an empty setting.
QString MapPictureType(const QString& setting) {
    const QString type = setting.toUpper();
    for (const char* known : {"JPEG", "PNG", "BMP", "WMF"}) {
        if (type == QLatin1String(known)) return type;
    }
    return QStringLiteral("JPEG");
}

// The cut at the last dot also applies to dots in the plan name: plan "Plan 1.5" with caption
// "Map*" becomes "Plan 1.5 Map" and then "Plan 1".
QString MapPictureBaseName(const QString& planName, const QString& tabCaption) {
    QString caption = tabCaption;
    caption.remove(QLatin1Char('*'));
    const QString base = QFileInfo(planName.trimmed() + QLatin1Char(' ') + caption).completeBaseName();
    QString bad;
    QString name = CheckFileNameChars(base, bad, false);
    name.remove(QLatin1Char('"'));
    return name;
}

// Tests names without creating anything; a rasters folder that does not exist yet makes the first
// name free.
QString FreeMapPicturePath(const QString& programFolder, const QString& baseName, const QString& type) {
    const QDir rasters(QDir(programFolder).filePath(kRastersFolder));
    const QString extension = QLatin1Char('.') + type.toLower();
    for (int n = 0; n <= kMaxNumberedNames; ++n) {
        const QString number = n == 0 ? QString() : QStringLiteral(" (%1)").arg(n);
        const QString path = rasters.filePath(baseName + QLatin1Char(' ') + number + extension);
        if (!QFileInfo::exists(path)) return path;
    }
    return QString();
}

// Both folders are made absolute and cleaned before they are compared. The comparison is of text,
// so the same folder spelled in another way yields the whole path.
QString StoredMapPictureName(const QString& path, const QString& programFolder) {
    const QFileInfo file(path);
    const QString rasters = QDir(programFolder).filePath(kRastersFolder);
    return QDir::cleanPath(file.absolutePath()) == QDir::cleanPath(QFileInfo(rasters).absoluteFilePath())
               ? file.fileName()
               : path;
}

void ImportMapInfoWindowPicture(MapPictureContext& context) {
    const CoordinateImportHost& host = context.host;
    const DocumentDefinition& definition = host.definition();
    const SelectedImportCopy selected = SelectedSection(host);
    if (!selected.present) {
        context.prompts.warn(SectionNotAddedMessage());
        return;
    }
    // The field is looked up by a name built around the tab key; -1 means the tab has no picture
    // field.
    const int fieldIndex = definition.НомерЗакладки(QStringLiteral("КР") + host.selectedTabKey() +
                                                     QStringLiteral("Чертеж"));
    if (fieldIndex == -1) {
        context.prompts.warn(QStringLiteral("В этот раздел невозможно вставить изображение (картинку) из MapInfo. "
                                            "Выберите любой графический раздел и повторите операцию."));
        return;
    }
    // Copies are 1-based and a thousand element numbers apart: field 12 is element 12 in copy 1
    // and 2012 in copy 3.
    const int element = (selected.copy - 1) * 1000 + fieldIndex;
    if (!context.fields.fieldText(element).value_or(QString()).trimmed().isEmpty()) {
        const MessageRequest replace{
            QStringLiteral("В этот раздел уже было вставлено изображение (картинка). Удалить ранее сохраненное "
                           "изображение и импортировать другое изображение?"),
            MessageButtons::YesNo, MessageIcon::Exclamation, 1};
        if (context.prompts.message(replace) != Answer::Yes) return;
    }
    QString type = QStringLiteral("JPEG");
    // The type field is read without the copy offset, so the copies of a section share one picture
    // type.
    const int typeField = definition.НомерЗакладки(QStringLiteral("КРТипКартинки"));
    if (typeField != -1) type = MapPictureType(context.fields.fieldText(typeField).value_or(QString()));

    const QString path = FreeMapPicturePath(context.programFolder,
                                            MapPictureBaseName(context.fields.planName(), host.selectedTabCaption()),
                                            type);
    const MessageRequest question{
        QStringLiteral("Импортировать изображение окна карты из MapInfo? (Сначала откройте MapInfo, активируйте окно "
                       "карты, установите масштаб, выберите нужный фрагмент карты, придайте окну необходимые размеры, "
                       "нажмите кнопку Да в этом окне. Тип картинки по умолчанию: JPEG, тип выбирается на вкладке "
                       "Содержание.)"),
        MessageButtons::YesNo, MessageIcon::Question, 1};
    if (context.prompts.message(question) != Answer::Yes) return;
    context.status.showStatus(QStringLiteral("Идет импорт изображения окна карты из MapInfo..."));

    const int error = context.mapInfo.acquire();
    if (error != 0) {
        context.prompts.warn(error == kMapInfoNotRunning
                                 ? QStringLiteral("Программа MapInfo не открыта. Откройте программу, активируйте "
                                                  "окно карты, установите масштаб, выберите нужный фрагмент карты, "
                                                  "придайте окну необходимые размеры и повторите попытку.")
                                 : QStringLiteral("Произошла ошибка импорта."));
        context.status.showStatus(kFailedStatus);
        return;
    }
    // A quote would end the MapBasic string early; the base name has none,
    // so only a program folder holding one is refused here.
    bool written = false;
    if (!path.isEmpty() && !path.contains(QLatin1Char('"'))) {
        // The result of mkpath is not looked at: if the folder cannot be made, no file appears and
        // the check below reports it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Both values go into one arg call, so a "%2" inside the path is not mistaken for the
        // type's placeholder.
        context.mapInfo.exec(QStringLiteral("Save Window FrontWindow() As \"%1\" Type \"%2\"")
                                 .arg(QDir::toNativeSeparators(path), type));
        written = isWrittenPicture(path);
    }
    // Reached also when no command was sent, so a link that was acquired is released before the
    // closing messages wait for the user.
    context.mapInfo.release();
    if (!written) {
        context.prompts.warn(QStringLiteral("Произошла ошибка импорта."));
        context.status.showStatus(kFailedStatus);
        return;
    }
    context.fields.setFieldText(element, StoredMapPictureName(path, context.programFolder));
    context.status.showStatus(QStringLiteral("Импорт изображения окна карты из MapInfo успешно завершен."));
    context.prompts.inform(
        QStringLiteral("Изображение окна карты было успешно сохранено в файле: %1 . Это имя файла внесено в поле имени "
                       "файла изображения в этом разделе. При печати изображение будет вставлено в текстовый документ, "
                       "расположено так, как предусмотрено для графических изображений в шаблоне документа.")
            .arg(QDir::toNativeSeparators(path)));
}

}  // namespace veredan
