#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/file_notice.h"

namespace veredan {

// The key of the section kind that holds the plan's settings.
inline const QString kSettingsSectionKey = QStringLiteral("Настройки");

// The data model of the editor: section kinds, fields, table columns, hints
// and dictionaries, held as parallel lists indexed by the row of their table.
// It is built once from the compiled-in tables (buildBuiltin, or
// BuildDocumentDefinition with the stored size settings) and read by index
// afterwards. Only sFieldSizes, sFieldLayoutSizes and sColumnWidths change
// during a run (table heights, page layout, stored column widths).
class DocumentDefinition {
public:
    // Room of the per-copy storage: section kinds 0 to 20.
    static constexpr int kMaxSectionKinds = 21;
    // Slots of lSectionKindFirstFields.
    static constexpr int kFirstFieldSlots = 101;

    // Every list from the compiled-in tables, before any stored setting.
    static DocumentDefinition buildBuiltin();

    // --- Section kinds (index 0 to 5) ---
    QStringList sSectionKindKeys;
    QStringList sSectionKindCaptions;  // tab captions; equal to the keys
    QStringList sSectionKindTitles;    // long titles: tab tool tips, frame and panel captions
    QList<bool> bRequiredSectionKinds;
    QList<bool> bMultiCopySectionKinds;
    QList<bool> bRasterSectionKinds;
    QList<bool> bGraphicSectionKinds;
    // Slot k: the first field of kind k; the slot after the last kind holds
    // the number of fields. Fields of kind k are [slot k, slot k + 1).
    QList<int> lSectionKindFirstFields;

    // --- Fields (index 0 to 121) ---
    QStringList sFieldSectionKinds;
    QStringList sFieldKeys;  // empty for separators and captions without a value
    QStringList sFieldCaptions;
    QStringList sFieldNotes;
    QStringList sFieldControlKinds;
    QStringList sFieldSizes;         // current size: stored "Размер" settings and table heights
    QStringList sFieldDefaultSizes;  // built-in size
    QStringList sFieldLayoutSizes;   // working copy of the page layout
    QStringList sFieldHighlightFlags;
    QStringList sFieldBrowseModes;
    QStringList sFieldDictionaries;
    QStringList sFieldXmlPaths;
    QStringList sFieldXmlSubPaths;
    // -1, or for a table field the row of its first column in the column lists.
    QList<int> lFieldFirstColumns;

    // --- Grid columns (row 0 to 32) ---
    QStringList sColumnSections;
    QStringList sColumnTables;
    QStringList sColumnKeys;
    QStringList sColumnCaptions;
    QStringList sColumnWidths;         // percent of the grid's width; stored widths replace them
    QStringList sColumnDefaultWidths;  // built-in widths
    QStringList sColumnKinds;
    QStringList sColumnFormats;
    // Per column row: the identifier of the column's classifier and the
    // column's file options. The built-in definition assigns none, so both
    // lists are empty.
    QStringList sColumnDictionaries;
    QStringList sColumnFileOptions;

    // --- Hints (row 0 to 18) ---
    QStringList sHintSectionKinds;
    QStringList sHintFieldKeys;
    QStringList sHintTexts;  // lines joined by CR LF
    QStringList sHintTableNotes;

    // --- Dictionaries (row 0 to 92) ---
    QStringList sDictionaryNames;
    QStringList sDictionaryCodes;
    QStringList sDictionaryTexts;
    QStringList sDictionaryFlags;

    int sectionKindCount() const { return int(sSectionKindKeys.size()); }
    int fieldCount() const { return int(sFieldKeys.size()); }
    int columnCount() const { return int(sColumnKeys.size()); }

    // --- Key lookups ---
    // The searches below compare keys without regard to letter case and
    // answer the first row that has the key. They keep nothing between calls:
    // a reading on a worker thread and the window's thread may look keys up
    // in one definition at once.

    // The field index of the field with that key; -1 when no field has it.
    // An empty key finds the first field without a key.
    int НомерЗакладки(const QString& key) const;
    // The row of the first column of that table in the column lists; nothing
    // when no column belongs to it.
    std::optional<int> НомерНачальныйТаблицы(const QString& tableKey) const;
    // The grid column (1-based; grid column 0 holds the row number) of the
    // column within the table; 0 when the column or the table is not there.
    // Only the table key is compared without regard to letter case.
    int НомерГрафы(const QString& tableKey, const QString& columnKey) const;
    // The index of the section kind with that key; -1 when absent.
    int НомерРаздела(const QString& sectionKey) const;

    // A read of the table-settings file into this definition failed (the
    // file exists but could not be read whole): the sizes and widths held
    // here are not all the file's, and writing them back would lose the rest.
    bool tableSettingsUnread = false;
};

// Fills lSectionKindFirstFields from the field and kind lists: the slot of a
// kind takes the first field where the kind text changes to its key (exact
// comparison); the slot after the last kind takes the number of fields; a
// kind without fields starts where the next one starts.
void setSectionFirstFields(DocumentDefinition& definition);
// Fills lFieldFirstColumns: -1, or for a table field its first column row.
void setTableFirstColumns(DocumentDefinition& definition);

// The definition with the "Размер" settings of the table-settings file in
// the program folder applied. Column widths are read by the table-settings
// reader, which the caller runs next. The reading's notice, for the user,
// goes to notice where one is given.
DocumentDefinition BuildDocumentDefinition(const QString& programFolder, FileNotice* notice = nullptr);

}  // namespace veredan
