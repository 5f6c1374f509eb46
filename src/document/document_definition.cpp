/*
 * Builds the document definition from the compiled-in rows and answers lookups by key. Each add
 * function appends one record to a group of parallel lists, so an index means the same record
 * throughout its group. The two set functions then derive start indexes from the filled lists, and
 * the lookups search those lists directly. BuildDocumentDefinition lays the size overrides from
 * the settings file over the built-in result.
 */
#include "document/document_definition.h"

#include "document/builtin_tables.h"
#include "document/table_settings_sizes.h"

namespace veredan {
namespace {

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// The first row whose key equals the wanted one without regard to letter case.
std::optional<int> findKey(const QStringList& keys, const QString& wanted) {
    // Row 0 is a valid match, so a miss is reported as an empty optional, and each caller chooses
    // its own value for it.
    const QString upperWanted = wanted.toUpper();
    for (int row = 0; row < int(keys.size()); ++row) {
        if (keys[row].toUpper() == upperWanted)
            return row;
    }
    return std::nullopt;
}

void addSectionKinds(DocumentDefinition& d) {
    // Every list of the group must grow by one entry per record; skipping one would shift all
    // later records against each other.
    for (const BuiltinSectionKind& kind : builtinSectionKinds()) {
        d.sSectionKindKeys << text(kind.key);
        d.sSectionKindCaptions << text(kind.key);
        d.sSectionKindTitles << text(kind.title);
        d.bRequiredSectionKinds << kind.required;
        d.bMultiCopySectionKinds << kind.multiCopy;
        d.bRasterSectionKinds << kind.raster;
        d.bGraphicSectionKinds << kind.graphic;
    }
}

void addFields(DocumentDefinition& d) {
    for (const BuiltinField& field : builtinFields()) {
        d.sFieldSectionKinds << text(field.sectionKind);
        d.sFieldKeys << text(field.key);
        d.sFieldCaptions << text(field.caption);
        d.sFieldNotes << text(field.note);
        d.sFieldControlKinds << text(field.controlKind);
        // The same built-in size starts three separate lists, so that one can change while the
        // others keep their value.
        d.sFieldSizes << text(field.size);
        d.sFieldDefaultSizes << text(field.size);
        d.sFieldLayoutSizes << text(field.size);
        d.sFieldHighlightFlags << text(field.highlight);
        d.sFieldBrowseModes << text(field.browseMode);
        d.sFieldDictionaries << text(field.dictionary);
        d.sFieldXmlPaths << text(field.xmlPath);
        d.sFieldXmlSubPaths << text(field.xmlSubPath);
    }
}

void addGridColumns(DocumentDefinition& d) {
    for (const BuiltinGridColumn& column : builtinGridColumns()) {
        d.sColumnSections << text(column.sectionKind);
        d.sColumnTables << text(column.tableKey);
        d.sColumnKeys << text(column.columnKey);
        d.sColumnCaptions << text(column.caption);
        d.sColumnWidths << text(column.width);
        d.sColumnDefaultWidths << text(column.width);
        d.sColumnKinds << text(column.kind);
        d.sColumnFormats << text(column.format);
    }
}

void addHints(DocumentDefinition& d) {
    for (const BuiltinHint& hint : builtinHints()) {
        d.sHintSectionKinds << text(hint.sectionKind);
        d.sHintFieldKeys << text(hint.key);
        d.sHintTexts << text(hint.text);
        d.sHintTableNotes << text(hint.tableNote);
    }
}

void addDictionaries(DocumentDefinition& d) {
    for (const BuiltinDictionaryEntry& entry : builtinDictionaryEntries()) {
        d.sDictionaryNames << text(entry.name);
        d.sDictionaryCodes << text(entry.code);
        d.sDictionaryTexts << text(entry.text);
        d.sDictionaryFlags << text(entry.flag);
    }
}

}  // namespace

// Gives each section kind the index of its first field, with the field count as an end mark after
// the last kind. The fields of kind k then run from slot k up to, but not including, slot k + 1.
// This relies on the fields of one kind standing together in the list.
void setSectionFirstFields(DocumentDefinition& d) {
    const int kinds = d.sectionKindCount();
    // The list needs more slots than there are kinds, because the end mark is written at index
    // kinds. Slots past it stay 0.
    d.lSectionKindFirstFields = QList<int>(DocumentDefinition::kFirstFieldSlots, 0);
    for (int k = 0; k < kinds; ++k)
        d.lSectionKindFirstFields[k] = -1;
    QString previousKind;
    for (int field = 0; field < d.fieldCount(); ++field) {
        const QString& kind = d.sFieldSectionKinds[field];
        if (kind == previousKind)
            continue;
        previousKind = kind;
        const int k = int(d.sSectionKindKeys.indexOf(kind));
        if (k >= 0)
            d.lSectionKindFirstFields[k] = field;
    }
    d.lSectionKindFirstFields[kinds] = d.fieldCount();
    // Going backwards, a kind without fields takes the start of the next one, which is already
    // settled. With three kinds, five fields and none for the middle kind, 0, -1, 2, 5 becomes 0,
    // 2, 2, 5, and the middle range is empty.
    for (int k = kinds - 1; k >= 0; --k) {
        if (d.lSectionKindFirstFields[k] == -1)
            d.lSectionKindFirstFields[k] = d.lSectionKindFirstFields[k + 1];
    }
}

// Needs the field and column lists filled. Fields that are not tables, and tables without columns,
// keep -1.
void setTableFirstColumns(DocumentDefinition& d) {
    d.lFieldFirstColumns = QList<int>(d.fieldCount(), -1);
    for (int field = 0; field < d.fieldCount(); ++field) {
        if (d.sFieldControlKinds[field] == QStringLiteral("Таблица"))
            d.lFieldFirstColumns[field] = d.НомерНачальныйТаблицы(d.sFieldKeys[field]).value_or(-1);
    }
}

DocumentDefinition DocumentDefinition::buildBuiltin() {
    // The lists are filled before the two set functions run, as those only read what is there;
    // called earlier, they would index empty lists.
    DocumentDefinition d;
    addSectionKinds(d);
    addFields(d);
    addGridColumns(d);
    addHints(d);
    addDictionaries(d);
    setSectionFirstFields(d);
    setTableFirstColumns(d);
    return d;
}

// The result is -1 for an unknown key, since 0 is the first field.
int DocumentDefinition::НомерЗакладки(const QString& key) const { return findKey(sFieldKeys, key).value_or(-1); }

std::optional<int> DocumentDefinition::НомерНачальныйТаблицы(const QString& tableKey) const {
    return findKey(sColumnTables, tableKey);
}

int DocumentDefinition::НомерГрафы(const QString& tableKey, const QString& columnKey) const {
    const std::optional<int> first = НомерНачальныйТаблицы(tableKey);
    if (!first)
        return 0;

    // Column 0 of a grid holds the row numbers, so the table's first definition row is grid column
    // 1, and 0 is free to mean that no column was found.
    int gridColumn = 1;
    for (int row = *first; row < columnCount(); ++row, ++gridColumn) {
        if (sColumnKeys[row] == columnKey)
            return gridColumn;
        if (sColumnTables[row] != tableKey)
            return 0;
    }
    return 0;
}

int DocumentDefinition::НомерРаздела(const QString& sectionKey) const {
    return findKey(sSectionKindKeys, sectionKey).value_or(-1);
}

DocumentDefinition BuildDocumentDefinition(const QString& programFolder, FileNotice* notice) {
    // The built-in sizes must be in place first, as the overrides are applied to an already built
    // definition.
    DocumentDefinition d = DocumentDefinition::buildBuiltin();
    const TableSettingsLines read = readTableSettingsLines(tableSettingsFilePath(programFolder));
    applySizeOverrides(d, read.lines);
    // What could not be read travels with the definition, while the notice goes only to a caller
    // that passed a place for it.
    d.tableSettingsUnread = read.unread;
    if (notice)
        *notice = read.notice;
    return d;
}

}  // namespace veredan
