#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace veredan {

class DocumentPages;
class PickerHost;
class SettingsStore;

// The choosers of other parts of the program that a browse field may call:
// the picture of a drawing field and the address-classifier database. Each
// does nothing until the window plugs in the real one.
class FieldChoosers {
public:
    virtual ~FieldChoosers() = default;
    // ChoosePictureFile for the field (PDF mode off).
    virtual void choosePictureFile(int /*element*/) {}
    // ChooseClassifierDatabase for the field.
    virtual void chooseClassifierDatabase(int /*element*/) {}
};

// What the browse button of a field works with: the pages that hold the
// field, the window's pickers (prompts, status, remembered folders, program
// folder), the settings store ("iTmpExt"), the other choosers and the name of
// the templates folder under the program folder.
struct FieldBrowseContext {
    DocumentPages& pages;
    PickerHost& host;
    SettingsStore& settings;
    FieldChoosers& choosers;
    QString templatesFolderName;
};

// The file filter of the template dialog, in the dialog's order.
inline const QString kTemplateFilter = QStringLiteral(
    "Шаблоны документов MS Word (*.dot)|*.dot|Шаблоны таблиц MS Excel (*.xlt)|*.xlt|"
    "Шаблоны документов Writer (*.ott)|*.ott|Все файлы (*.*)|*.*|");

// BrowseFieldValue (the click on a field's browse button): by the field's
// control kind and browse mode it chooses a folder, a document template, a
// picture, the classifier database, a font name or a colour number, and
// writes the choice into the field's text box. Cancelling changes no field.
void BrowseFieldValue(const FieldBrowseContext& context, int element);

// The template dialog's filter: the position of the field's extension among
// dot, xlt, ott (any case) plus one; otherwise the stored index ("0" before
// it, a missing setting giving 1); above 4 the first filter.
int templateFilterIndex(const QString& fieldText, const std::optional<QString>& storedIndex);

// The family the font dialog starts at: the first of the families equal to
// the name without regard to letter case, else the first family ("" when
// there are none). An empty name stands for "Times New Roman".
QString preselectedFontFamily(const QStringList& families, const QString& name);

}  // namespace veredan
