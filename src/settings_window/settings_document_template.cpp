/*
 * Loading a request template in document mode goes through these steps. The wanted section kind is
 * selected first, then records for the printed-document fields are generated from the owner
 * window, and the kind is renamed once after the fields and once after the columns. The order
 * matters: the generated records and the toolbar choice depend on the template's own kind names,
 * which the renamings replace. All steps share the definition inside SettingsTemplate.
 */
#include "settings_window/settings_document_template.h"

#include <utility>

#include "common/numbers.h"
#include "document/document_definition.h"
#include "settings_window/owner_window.h"
#include "settings_window/printed_only_keys.h"
#include "settings_window/settings_template.h"

namespace veredan {
namespace {

constexpr int kSectionKindWidth = 7;
constexpr int kFieldRecordWidth = 17;
// Structured columns of an owner table carry this kind.
constexpr int kStructuredColumnKind = 20;

const QString kPrintedNote = QStringLiteral("(обязательно заполняется, только для печатного документа)");

bool isFlag(const QString& text) { return text == QStringLiteral("1"); }

// The unset places of the record stay empty texts, the key in place 1 among them, so a separator
// has a caption but no key.
QStringList separatorRecord(const QString& kind, const QString& caption) {
    QStringList r(kFieldRecordWidth);
    r[0] = kind;
    r[2] = caption;
    r[4] = QStringLiteral("Разделитель");
    r[5] = QStringLiteral("1");
    return r;
}

// The prefix on the key is what marks the field as printed-only: code elsewhere tests for it, as
// the classifier column lists do. An owner key "Name" becomes the prefix followed by "Name".
QStringList printedFieldRecord(const QString& kind, const QString& key, const QString& caption, const QString& note) {
    QStringList r(kFieldRecordWidth);
    r[0] = kind;
    r[1] = kPrintedOnlyPrefix + key;
    r[2] = caption;
    r[3] = note;
    r[4] = QStringLiteral("Текст");
    r[5] = r[6] = r[9] = QStringLiteral("1");
    return r;
}

// The kinds whose request holds no printed-document fields.
bool isPlainKind(const QString& kind) {
    return kind != QStringLiteral("DeclarantD") && kind != QStringLiteral("Declarant") &&
           kind != QStringLiteral("Requests_GZK_Realty") && kind != QStringLiteral("StatementGKN");
}

// The section kind and the kind stored with each field must stay equal, so they are changed
// together; columnsToo extends this to the column rows.
void renameKind(SettingsTemplate& t, const QString& to, bool columnsToo) {
    DocumentDefinition& d = t.definition;
    if (!d.sSectionKindKeys.isEmpty()) d.sSectionKindKeys[0] = to;
    for (QString& kind : d.sFieldSectionKinds) kind = to;
    if (columnsToo)
        for (QString& kind : d.sColumnSections) kind = to;
}

}  // namespace

bool SelectDocumentKind(DocumentDefinition& d, const QString& sectionKindTexts, const QString& wanted) {
    // Nothing in the definition is touched until a record matches. The key is stored in the
    // template's spelling, not the caller's, and the later kind comparisons are case-sensitive
    // against that spelling.
    for (const QStringList& r : templateRecords(sectionKindTexts, kSectionKindWidth)) {
        if (r[0].toLower() != wanted.toLower()) continue;
        d.sSectionKindKeys = {r[0]};
        d.sSectionKindTitles = {r[1]};
        d.sSectionKindCaptions = {r[2]};
        d.bRequiredSectionKinds = {isFlag(r[3])};
        d.bMultiCopySectionKinds = {isFlag(r[4])};
        d.bRasterSectionKinds = {isFlag(r[5])};
        d.bGraphicSectionKinds = {isFlag(r[6])};
        return true;
    }
    return false;
}

bool KindReadsOwner(const QString& kind) { return kind != QStringLiteral("RequestGRP"); }

bool GeneratedPrintedDocumentRecords(SettingsTemplate& t, const QString& kind, const SettingsWindowOpening& opening,
                                     OwnerWindow* owner, QList<QStringList>& records) {
    // This return comes before anything is written, so such a kind leaves both the template's
    // owner members and the records unchanged.
    if (!KindReadsOwner(kind)) return true;
    // A window without an owner has no lists to read: it closes as for an unknown kind.
    if (!owner) return false;
    t.owner = owner;
    if (owner->isSettingsWindow()) t.oParentSettingsWindow = owner;
    const bool plain = isPlainKind(kind);
    if (plain) records << separatorRecord(kind, QStringLiteral("Поля для печатного документа"));

    const DocumentDefinition& o = owner->definition();
    // A main row of -1 means a single field of the owner is being edited; any other value means a
    // table row, and only then is there an owner grid.
    if (opening.rowMain == -1) {
        t.oOwnerGrid = nullptr;
        // The remainder strips the thousands from the element number and leaves the field index:
        // 2005 gives field 5.
        const int f = opening.kMain % 1000;
        if (plain && f >= 0 && f < o.fieldCount())
            records << printedFieldRecord(kind, o.sFieldKeys.value(f), o.sFieldCaptions.value(f),
                                          owner->isSettingsWindow() ? QString() : kPrintedNote);
    } else {
        t.oOwnerGrid = owner->grid(opening.kMain);
        const QString table = o.sFieldKeys.value(opening.qMain);
        const std::optional<int> first = table.isEmpty() ? std::nullopt : o.НомерНачальныйТаблицы(table);
        if (plain && first) {
            // The columns of one table stand next to each other, so the walk starts at the table's
            // first column and ends at the first one belonging to another table.
            for (int c = *first; c < o.sColumnTables.size() && o.sColumnTables[c] == table; ++c) {
                // The leading zero gives an empty kind a number to read: "" becomes "0" and is
                // skipped, while "20" becomes "020" and still reads as 20.
                if (ReadLeadingNumber(QLatin1Char('0') + o.sColumnKinds.value(c)) != kStructuredColumnKind) continue;
                records << printedFieldRecord(kind, o.sColumnKeys.value(c), o.sColumnCaptions.value(c), kPrintedNote);
            }
        }
    }
    // This separator heads the fields that follow the generated ones, and it is added even when no
    // printed field was generated.
    if (plain) records << separatorRecord(kind, QStringLiteral("Поля для электронного документа (XML-документа)"));
    return true;
}

void RenameKindAfterFields(SettingsTemplate& t) {
    // A copy, not a reference: the tests below must see the kind as it was before any renaming
    // here.
    const QString kind = t.definition.sSectionKindKeys.value(0);
    if (kind == QStringLiteral("DocumentD03")) renameKind(t, QStringLiteral("Document"), false);
    if (kind == QStringLiteral("Declarant") || kind == QStringLiteral("Declarant03"))
        t.shownToolbarButtons = {QStringLiteral("keySepDecl"), QStringLiteral("keyDeclarant")};
    else if (kind == QStringLiteral("DeclarantD"))
        t.shownToolbarButtons = {QStringLiteral("keySepDecl"), QStringLiteral("keyDeclarantReq")};
    if (kind == QStringLiteral("Declarant03")) {
        // Once the kind reads "Declarant" its name no longer tells the two variants apart, so the
        // flag has to carry the difference.
        t.bDeclarant03 = true;
        renameKind(t, QStringLiteral("Declarant"), false);
    }
}

void RenameKindAfterColumns(SettingsTemplate& t) {
    static const std::pair<const char*, const char*> kRenamings[] = {
        {"dEncumbrance", "Encumbrance"},   {"Applied_DocumentD", "Applied_Document"},
        {"DocumentOwner", "Document"},     {"DocumentD", "Document"},
        {"DocumentP", "Document"},         {"DocumentSimple", "Document"},
        {"pDocument", "Document"},         {"DocumentAdress", "Document"},
        {"pDocuments", "Documents"},       {"dParcelNeighbours", "ParcelNeighbours"},
        {"dOwnerNeighbours", "OwnerNeighbours"}, {"DocumentsAdress", "Documents"},
    };
    for (const auto& [from, to] : kRenamings) {
        // The kind is read anew for each pair, but no target name is also a source name, so a
        // renamed kind cannot be renamed again. "DocumentP" becomes "Document" and the remaining
        // pairs pass it by.
        if (t.definition.sSectionKindKeys.value(0) == QLatin1String(from))
            renameKind(t, QString::fromLatin1(to), true);
    }
}

}  // namespace veredan
