/*
 * Decides whether an import may start and where its points go. The selected tab gives the section
 * and copy, the focused element gives the field, and the field's key is looked up among the
 * accepted tables to get the columns. The check itself only collects texts, and a thin wrapper
 * shows them, so callers can use either.
 */
#include "import/coordinates/coordinate_import_target.h"

#include "common/text_helpers.h"
#include "document/document_definition.h"
#include "import/coordinates/coordinate_import_host.h"
#include "platform/prompts.h"
#include "platform/status_sink.h"
#include "import/coordinates/import_status.h"

namespace veredan {

namespace {


CoordinateImportTargetCheck refused(QString status, QString message) {
    return {std::nullopt, {std::move(status), std::move(message)}};
}

}  // namespace

// Built once on the first call and not changed afterwards, so the pointer to an entry kept in
// CoordinateImportTarget stays valid for the whole run.
const std::vector<AcceptedCoordinateTable>& AcceptedCoordinateTables() {
    static const std::vector<AcceptedCoordinateTable> tables = [] {
        PointWriterColumns columns;
        columns.pointName = point_table::kPointName;
        columns.x = point_table::kX;
        columns.y = point_table::kY;
        columns.parcelName = point_table::kParcel;
        columns.note = point_table::kNote;
        // The radius text shares the symbol column, so a point shows one or the other there.
        columns.radiusText = point_table::kSymbol;
        columns.symbol = point_table::kSymbol;
        columns.pointColor = point_table::kPointColor;
        columns.lineStyle = point_table::kLineStyle;
        columns.lineColor = point_table::kLineColor;
        return std::vector<AcceptedCoordinateTable>{{QStringLiteral("ЧТочки"), columns}};
    }();
    return tables;
}

SelectedImportCopy SelectedSection(const CoordinateImportHost& host) {
    SelectedImportCopy selected;
    selected.kind = host.definition().НомерРаздела(host.selectedTabKey());
    // Copies count from 1, as element numbers do, so a smaller result is raised to 1.
    selected.copy = std::max(1, static_cast<int>(DigitsToNumber(host.selectedTabCaption())));
    selected.present = host.copyPresent(selected.kind, selected.copy);
    return selected;
}

QString SectionNotAddedMessage() {
    return QStringLiteral("Этот раздел не был добавлен. Сначала добавьте раздел кнопкой \"Добавить раздел\" в "
                          "панели инструментов, после чего повторите операцию.");
}

// The checks go from the section down to the grid, and the first that fails decides the message. A
// target is returned only with both table and grid set.
CoordinateImportTargetCheck CheckCoordinateImportTarget(const CoordinateImportHost& host) {
    const DocumentDefinition& definition = host.definition();
    CoordinateImportTarget target;
    const SelectedImportCopy selected = SelectedSection(host);
    target.sectionKind = selected.kind;
    target.copy = selected.copy;
    // The empty status tells the wrapper to leave the status text alone.
    if (!selected.present) return refused(QString(), SectionNotAddedMessage());
    const std::optional<int> element = host.focusedElement();
    if (!element || *element < 0) {
        return refused(kImportNotDone, QStringLiteral("Сначала выберите таблицу для импорта координат."));
    }
    target.element = *element;
    // Element 2005 is field 5 of copy 3, as (3 - 1) * 1000 + 5 = 2005.
    target.fieldIndex = *element % 1000;
    // The range is tested first because the index comes from the window and may lie past the
    // definition's list.
    if (target.fieldIndex >= definition.sFieldControlKinds.size() ||
        definition.sFieldControlKinds[target.fieldIndex] != QStringLiteral("Таблица")) {
        return refused(kImportNotDone, QStringLiteral("Импорт можно выполнить только в таблицу, в текстовые и иные поля "
                                                "импорт не производится. Установите курсор в нужную таблицу."));
    }
    const QString key = target.fieldIndex < definition.sFieldKeys.size() ? definition.sFieldKeys[target.fieldIndex]
                                                                          : QString();
    for (const AcceptedCoordinateTable& table : AcceptedCoordinateTables()) {
        if (table.tableKey == key) {
            target.table = &table;
            break;
        }
    }
    // The grid is requested only for an accepted table; an unknown table and an absent grid then
    // share one refusal.
    target.grid = target.table ? host.grid(target.element) : nullptr;
    if (!target.grid) {
        return refused(kImportNotDone,
                       QStringLiteral("В выбранную Вами таблицу невозможно импортировать координаты точек, т.к. в "
                                      "ней нет соответствующих граф. Установите курсор в таблицу, где имеются графы: "
                                      "\"Обозначение характерных точек\", \"X\", \"Y\"."));
    }
    return {target, {}};
}

std::optional<CoordinateImportTarget> CheckedCoordinateImportTarget(const CoordinateImportHost& host, Prompts& prompts,
                                                                    StatusSink& status) {
    CoordinateImportTargetCheck check = CheckCoordinateImportTarget(host);
    if (!check.target) {
        if (!check.refusal.status.isEmpty()) status.showStatus(check.refusal.status);
        prompts.warn(check.refusal.message);
    }
    // Empty after a refusal, which has been reported by then, so the caller just returns.
    return check.target;
}

}  // namespace veredan
