/*
 * Runs the browse button of a field: BrowseFieldValue reads the control kind and browse mode from
 * the document definition and opens the matching chooser. Folders, templates, fonts and colours
 * come back as text and go through writeField, while the picture and classifier choosers get only
 * the element number. The template chooser also keeps state between calls: the host's remembered
 * folder and the stored filter index help decide how its dialog opens next time.
 */
#include "editing/field_browse.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>

#include "common/numbers.h"
#include "common/path_helpers.h"
#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/element_numbers.h"
#include "platform/file_choosing.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"
#include "platform/status_sink.h"

namespace veredan {
namespace {

const QString kTemplateNotChosen = QStringLiteral("Файл шаблона не был выбран.");
const QString kTemplateIndexKey = QStringLiteral("iTmpExt");
// The order follows the first three filters of kTemplateFilter, because templateFilterIndex turns
// a position here into a filter number. The entries are in capitals to match what extensionOf
// returns.
const QStringList kTemplateExtensions{QStringLiteral("DOT"), QStringLiteral("XLT"), QStringLiteral("OTT")};
constexpr int kTemplateFilterCount = 4;

// The extension after the last "." of the file name, in capitals; "" without one.
QString extensionOf(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    // The last dot counts, so "plan.v2.dot" gives "DOT"; a name that ends in a dot gives "" as
    // well.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toUpper();
}

// Compares the paths as text after cleaning, so a trailing slash, a ".." step or letter case makes
// no difference. Links are not followed.
bool sameFolder(const QString& a, const QString& b) {
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

// Writes only a text that differs from the field's, so choosing the same value again does not set
// off the field's change handling.
void writeField(DocumentPages& pages, int element, const QString& text) {
    if (pages.fieldText(element) != text) pages.setFieldText(element, text);
}

void chooseTemplate(const FieldBrowseContext& context, int element, const QString& current) {
    PickerHost& host = context.host;
    StatusSink& status = host.status();
    Prompts& prompts = host.prompts();
    status.showStatus(QStringLiteral("Выберите файл шаблона..."));

    // A default no stored value can hold tells a missing setting from an empty one.
    const QString absent(QChar(0x1));
    const QString stored = context.settings.value(kUserSection, kTemplateIndexKey, absent);
    const int filterIndex = templateFilterIndex(current, stored == absent ? std::nullopt : std::optional<QString>(stored));

    // The dialog starts in the folder of the last template; the process's
    // working folder is left alone.
    const QString programFolder = host.programFolder();
    const QString templatesFolder = programFolder + QLatin1Char('/') + context.templatesFolderName;
    // A reference, so each assignment below changes the host's remembered folder itself. A
    // fallback put in here stays remembered even when the dialog is cancelled.
    QString& templatePath = host.folders().sTmpPath;
    if (!IsExistingFolder(templatePath)) templatePath = IsExistingFolder(templatesFolder) ? templatesFolder : programFolder;

    FileDialogRequest request;
    request.title = QStringLiteral("Открыть");
    request.filter = kTemplateFilter;
    request.filterIndex = filterIndex;
    request.initialFolder = templatePath;
    request.fileName = current;
    const FileDialogResult chosen = prompts.chooseFiles(request);
    if (!chosen.accepted) {
        status.showStatus(kTemplateNotChosen);
        return;
    }
    QString name = chosen.files.value(0).trimmed();
    // The folder is remembered before the extension is questioned, so a file refused below still
    // moves the starting folder of the next dialog.
    if (const QString folder = FolderPartOf(name); !folder.isEmpty()) templatePath = folder;
    if (name.isEmpty()) {
        status.showStatus(kTemplateNotChosen);
        prompts.warn(QStringLiteral("Файл не был выбран."));
        return;
    }
    if (!kTemplateExtensions.contains(extensionOf(name))) {
        const Answer answer = prompts.message(
            {QStringLiteral("Файл шаблона MS Word должен иметь расширение \"dot\", файл шаблона MS Excel должен иметь "
                            "расширение \"xlt\", а файл шаблона Writer (OpenOffice.org) должен иметь расширение "
                            "\"ott\". Вы уверены, что хотите выбрать этот файл?"),
             MessageButtons::YesNo, MessageIcon::Exclamation, 2});
        // Any answer but Yes counts as a refusal and leaves the field and the stored filter index
        // as they were.
        if (answer != Answer::Yes) {
            status.showStatus(kTemplateNotChosen);
            return;
        }
    }
    // A template of the program's own templates folder is kept by its name alone.
    if (sameFolder(FolderPartOf(name), templatesFolder)) name = QFileInfo(name).fileName();
    writeField(context.pages, element, name);
    // Stored only once a file is taken. The next dialog uses it when the field's own extension
    // names no filter.
    context.settings.setValue(kUserSection, kTemplateIndexKey, QString::number(chosen.filterIndex));
    status.showStatus(QStringLiteral("Выбран файл шаблона: ") + QFileInfo(name).fileName());
}

void chooseFont(const FieldBrowseContext& context, int element, const QString& current) {
    const QString family = preselectedFontFamily(QFontDatabase::families(), current);
    // Without any installed family there is nothing to start from, and the dialog does not open.
    if (family.isEmpty()) return;
    const std::optional<QFont> chosen = context.host.prompts().chooseFont(QFont(family));
    // Only the family name goes into the field; the size and style picked in the dialog are
    // dropped.
    if (chosen && !chosen->family().isEmpty()) writeField(context.pages, element, chosen->family());
}

void chooseColour(const FieldBrowseContext& context, int element) {
    // The dialog does not start at the field's colour.
    const std::optional<int> colour = context.host.prompts().chooseColor(0);
    // The test is for a missing answer, not for zero: colour 0 is a valid choice and is written as
    // "0".
    if (!colour) {
        context.host.status().showStatus(QStringLiteral("Цвет не был выбран."));
        return;
    }
    writeField(context.pages, element, QString::number(*colour));
}

// A drawing field whose key is "КР" followed by its section's key holds a picture.
bool isPictureField(const DocumentDefinition& definition, int field) {
    const QString section = definition.sFieldSectionKinds.value(field);
    const int kind = definition.НомерРаздела(section);
    // A section that is not found, or whose kind is not marked graphic, rules the picture out
    // before the key is looked at.
    if (kind < 0 || !definition.bGraphicSectionKinds.value(kind)) return false;
    // Both sides are put in capitals, so letter case does not matter: for section "аб" a key
    // "крАБ1" matches, since only its beginning is compared.
    return definition.sFieldKeys.value(field).toUpper().startsWith(QStringLiteral("КР") + section.toUpper());
}

}  // namespace

int templateFilterIndex(const QString& fieldText, const std::optional<QString>& storedIndex) {
    // The field's own extension wins over the stored index: "Plan.xlt" is at position 1 and gives
    // filter 2.
    if (const qsizetype position = kTemplateExtensions.indexOf(extensionOf(fieldText)); position >= 0)
        return int(position) + 1;
    // The leading zero makes an empty setting read as 0 and leaves "3" as "03", still 3.
    const double stored = storedIndex ? ReadLeadingNumber(QLatin1Char('0') + *storedIndex) : 1;
    // The limit is checked before rounding and before the cast, so a huge stored number never
    // reaches the int. A stored 5 gives 1, and so does 4.2; 2.5 rounds to the even 2.
    return stored > kTemplateFilterCount ? 1 : int(RoundHalfEven(stored, 0));
}

QString preselectedFontFamily(const QStringList& families, const QString& name) {
    const QString wanted = name.isEmpty() ? QStringLiteral("Times New Roman") : name;
    for (const QString& family : families) {
        // Returns the list's own spelling of the family, not the one the caller passed.
        if (family.compare(wanted, Qt::CaseInsensitive) == 0) return family;
    }
    return families.value(0);
}

void BrowseFieldValue(const FieldBrowseContext& context, int element) {
    const DocumentDefinition& definition = context.pages.definition();
    const int field = fieldIndexOfElement(element);
    if (field < 0) return;
    const QString current = context.pages.fieldText(element).value_or(QString());
    const QString kind = definition.sFieldControlKinds.value(field);
    const QString mode = definition.sFieldBrowseModes.value(field);

    if (kind == QStringLiteral("Обзор")) {
        // Both the mode and the key must match; mode "12" with another key goes on to the tests
        // below.
        if (mode == QStringLiteral("12") && definition.sFieldKeys.value(field) == QStringLiteral("ПутьККладр")) {
            context.choosers.chooseClassifierDatabase(element);
        } else if (mode == QStringLiteral("5")) {
            writeField(context.pages, element, ChooseCellFolder(context.host, current, true, element));
        } else if (isPictureField(definition, field)) {
            context.choosers.choosePictureFile(element);
        } else {
            // The template dialog is the fallback for a browse field that none of the tests above
            // claimed, so a new browse mode needs its branch before this one.
            chooseTemplate(context, element, current);
        }
    } else if (kind == QStringLiteral("Шрифт")) {
        chooseFont(context, element, current);
    } else if (kind == QStringLiteral("Цвет")) {
        chooseColour(context, element);
    }
}

}  // namespace veredan
