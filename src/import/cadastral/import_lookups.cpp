/*
 * Answers two kinds of question for the importers: where an element lies in the parsed file, and
 * whether a section copy of the open document already holds data. Both searches build a query by
 * local name for one shared walk. Both data tests go through copyHasData, which stops at the first
 * filled field, and differ in how they treat dates.
 */
#include "import/cadastral/import_lookups.h"

#include <QDate>

#include "common/text_helpers.h"
#include "document/dictionary_lookup.h"
#include "document/document_definition.h"
#include "document/element_numbers.h"
#include "import/cadastral/import_host.h"
#include "platform/grid_checks.h"

namespace veredan {

XmlNode FindImportElementByPath(const XmlNode& node, const QString& path, int occurrence) {
    int matchesSoFar = 0;
    if (!node || path.isEmpty()) return XmlNode();
    return FindXmlElementInSubtree(node, xmlPathQuery(path, XmlNameMatch::Local), occurrence, matchesSoFar);
}

XmlNode FindImportElementInSubtree(const XmlNode& element, const QString& lastStep, const QString& parentStep,
                                   int occurrence, int& matchesSoFar) {
    if (lastStep.isEmpty()) return XmlNode();
    const QString path = parentStep.isEmpty() ? lastStep : parentStep + QLatin1Char('/') + lastStep;
    XmlPathQuery query = xmlPathQuery(path, XmlNameMatch::Local);
    // The count carries over between calls: with occurrence 3 and two matches counted in earlier
    // subtrees, the second match in this one is returned.
    return FindXmlElementInSubtree(element, query, occurrence, matchesSoFar);
}

QString LookupDictionaryText(const DocumentDefinition& definition, const QString& code, const QString& dictionary) {
    return НайтиВКлассификатореТекст(definition, code, dictionary);
}

namespace {

// Whether a date field counts: the first-generation test counts a date other
// than today, the emptiness test of a copy never counts a date.
enum class Dates { OtherThanToday, Never };

bool fieldHasData(const ImportHost& host, const QString& controlKind, int element, Dates dates) {
    if (controlKind == QStringLiteral("Надпись") || controlKind == QStringLiteral("Разделитель") ||
        controlKind == QStringLiteral("ГалочкаДа") || controlKind == QStringLiteral("ГалочкаНет")) {
        // The one check box that counts belongs to a section kind of other
        // document kinds, which this definition does not have.
        return false;
    }
    if (controlKind == QStringLiteral("Дата")) {
        if (dates == Dates::Never) return false;
        const std::optional<QDate> date = host.fieldDate(element);
        // A date equal to today counts as no data, so the answer for an unchanged field can differ
        // from one day to the next.
        return date && *date != QDate::currentDate();
    }
    if (controlKind == QStringLiteral("Таблица")) {
        const GridModel* grid = host.grid(element);
        return grid && !IsGridEmpty(grid, 0);
    }
    const std::optional<QString> text = host.fieldText(element);
    return text && !text->isEmpty();
}

bool copyHasData(const ImportHost& host, const QString& sectionKey, int copy, Dates dates) {
    // Copy 0, which SectionCopyHasData passes for a number above kMaxCopies, would give negative
    // element numbers below.
    if (!isCopyNumber(copy)) return false;
    const DocumentDefinition& definition = host.definition();
    const int fields = std::min(definition.fieldCount(), int(definition.sFieldSectionKinds.size()));
    // The bound on kFieldsPerCopy keeps an element inside its own copy: field 1000 of copy 1 would
    // have the number of field 0 of copy 2.
    for (int field = 0; field < fields && field < kFieldsPerCopy; ++field) {
        if (definition.sFieldSectionKinds[field] != sectionKey) continue;
        // With 1000 fields per copy, field 12 of copy 3 is element 2012.
        const int element = (copy - 1) * kFieldsPerCopy + field;
        if (fieldHasData(host, definition.sFieldControlKinds.value(field), element, dates)) return true;
    }
    return false;
}

}  // namespace

bool SectionCopyHasData(const ImportHost& host, const QString& tabCaption, const QString& sectionKey) {
    const double digits = DigitsToNumber(tabCaption);
    // The limit is compared while the number is still a double, because converting one too large
    // for int is undefined.
    const int copy = digits == 0 ? 1 : (digits > kMaxCopies ? 0 : static_cast<int>(digits));
    return copyHasData(host, sectionKey, copy, Dates::OtherThanToday);
}

bool IsSectionCopyEmpty(const ImportHost& host, const QString& sectionKey, int copy) {
    // A copy number that is out of range is reported as empty, and so is a copy in which nothing
    // but dates was filled in.
    return !copyHasData(host, sectionKey, copy, Dates::Never);
}

}  // namespace veredan
