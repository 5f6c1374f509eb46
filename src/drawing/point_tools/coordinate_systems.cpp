/*
 * Gathers the names held in certain section fields into column 1 of a grid without repeats. The
 * names already in the column seed a set; each present section copy then offers its field text,
 * and a name missing from the set goes both into the set and into the last row, so repeats among
 * the copies are dropped too.
 */
#include "drawing/point_tools/coordinate_systems.h"

#include "common/text_helpers.h"
#include "document/document_definition.h"
#include "document/document_state.h"
#include "platform/grid_checks.h"
#include "platform/grid_model.h"

#include <QSet>

namespace veredan {
namespace {

// The sections that name a coordinate system, and the field that names it.
struct CoordinateSystemField {
    const char16_t* sectionKey;
    const char16_t* fieldKey;
};
// The order of these entries comes first in the order of the appended rows; the tab order counts
// only within one section.
constexpr CoordinateSystemField kCoordinateSystemFields[] = {
    {u"ИсходныеДанные", u"ИДСистемаКоординат"}, {u"ОбразуемыеУчастки", u"ОУСистемаКоординат"},
    {u"ИзмененныеУчастки", u"ИУЧастиСК"},       {u"УточняемыеУчастки", u"УУЧастиСК"},
    {u"ОбразуемыеЧасти", u"ОЧЧастиСК"},
};

bool hasValue(const QString& text) { return !text.isEmpty() && text != QLatin1String("-"); }

}  // namespace

void ИДДокументы(GridModel& table, const std::vector<SectionCopyTab>& tabs, const DocumentDefinition& definition,
                 const DocumentState& state, const PointTablePages& pages) {
    QSet<QString> collected;
    for (int row = 1; row < table.rows(); ++row) {
        const QString name = CleanCellText(table.textMatrix(row, 1), false);
        if (hasValue(name)) collected.insert(name);
    }
    for (const CoordinateSystemField& entry : kCoordinateSystemFields) {
        const QString sectionKey = QString::fromUtf16(entry.sectionKey);
        for (const SectionCopyTab& tab : tabs) {
            if (tab.key != sectionKey) continue;
            const int kind = definition.НомерРаздела(sectionKey);
            // A tab whose copy is 0 or less stands for copy 1.
            const int copy = tab.copy > 0 ? tab.copy : 1;
            if (kind < 0 || !state.copyPresent(kind, copy)) continue;
            const int field = definition.НомерЗакладки(QString::fromUtf16(entry.fieldKey));
            if (field < 0) continue;
            // Field pages are numbered by copy and field: field 25 of copy 3 is page 2025.
            const QString name = CleanCellText(pages.fieldText((copy - 1) * 1000 + field).value_or(QString()), false);
            if (!hasValue(name) || collected.contains(name)) continue;
            collected.insert(name);
            // An empty last row is filled before a new one is added, so no gap appears.
            if (!IsGridRowEmpty(&table, table.rows() - 1)) table.setRows(table.rows() + 1);
            table.setTextMatrix(table.rows() - 1, 1, name);
        }
    }
}

}  // namespace veredan
