/*
 * Rewrites a definition's first-field table for one declarant view by scanning the field keys in
 * order, and tests single keys against a fragment list. The table has one entry per section kind
 * plus a closing entry at index n, so kind k covers the fields from first[k] up to first[k + 1].
 * Kinds without a field hold -1 during the scan and are closed up at the end.
 */
#include "settings_window/declarant_views.h"

#include "document/document_definition.h"

namespace veredan {
namespace {

const QString kPerson = QStringLiteral("Person");
const QString kOrganisation = QStringLiteral("Organization");

}  // namespace

QList<int> ApplyDeclarantRanges(DocumentDefinition& d, DeclarantView view) {
    QList<int> hidden;
    if (d.sSectionKindKeys.value(0) != QStringLiteral("DeclarantD")) return hidden;
    const int n = int(d.sSectionKindKeys.size());
    QList<int>& first = d.lSectionKindFirstFields;
    while (first.size() <= n) first << d.fieldCount();
    for (int k = 0; k < n; ++k) first[k] = -1;
    const int fields = d.fieldCount();
    QString remembered;
    // Remembering the kind, even one missing from the table, makes a run of fields of the same
    // kind count once, at its first field.
    auto startKind = [&](int field) {
        remembered = d.sFieldSectionKinds.value(field);
        const int k = int(d.sSectionKindKeys.indexOf(remembered));
        if (k >= 0) first[k] = field;
    };
    if (view == DeclarantView::Person) {
        for (int j = 0; j < fields; ++j) {
            const QString key = d.sFieldKeys.value(j);
            if (d.sFieldSectionKinds.value(j) != remembered && key.contains(kPerson)) {
                startKind(j);
            } else if (key.contains(kOrganisation)) {
                first[n] = j;
                break;
            }
        }
        for (int j = std::max(first[n], 0); j < fields; ++j)
            if (!d.sFieldKeys.value(j).contains(kPerson)) hidden << j;
    } else if (view == DeclarantView::Organisation) {
        for (int j = 0; j < fields; ++j) {
            if (d.sFieldSectionKinds.value(j) != remembered && d.sFieldKeys.value(j).contains(kOrganisation))
                startKind(j);
        }
        for (int j = 0; j < first[0]; ++j)
            if (d.sFieldKeys.value(j).contains(kPerson)) hidden << j;
        first[n] = fields;
    }
    // Runs downwards so that neighbouring gaps fill from an entry already settled: {0, -1, 5, 9}
    // becomes {0, 5, 5, 9}, which leaves kind 1 empty.
    for (int k = n - 1; k >= 0; --k)
        if (first[k] == -1) first[k] = first[k + 1];
    return hidden;
}

// An out-of-range selection gives an empty fragment, which keeps nothing by itself. With {"A",
// "B"} and 0 selected, "xB" is left out while "xAB" and "xC" stay.
bool LeftOutByFragments(const QString& key, const QStringList& fragments, int selected) {
    const QString chosen = fragments.value(selected);
    if (!chosen.isEmpty() && key.contains(chosen)) return false;
    for (const QString& fragment : fragments) {
        if (!fragment.isEmpty() && key.contains(fragment)) return true;
    }
    return false;
}

}  // namespace veredan
