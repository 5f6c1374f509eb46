/*
 * Works out which bounds, zones and block boundary a plan's import takes. The constructor reads
 * candidate labels from the import state, and confirm overwrites the same two strings with ticked
 * positions, so a model must be built before confirm runs. PlanChoiceResult then judges what the
 * state holds.
 */
#include "import/cadastral/plan_options_model.h"

#include "import/cadastral/import_state.h"
#include "import/cadastral/selection_list.h"

namespace veredan {

PlanOptionsModel::PlanOptionsModel(const ImportState& state)
    : m_blockEnabled(state.bHasBlockBoundary), m_blockChecked(state.bHasBlockBoundary) {
    for (const QString& caption : SelectionItems(state.sChosenBounds)) m_lists[Bounds].boxes.push_back({caption, true});
    for (const QString& caption : SelectionItems(state.sChosenZones)) m_lists[Zones].boxes.push_back({caption, true});
}

void PlanOptionsModel::setChecked(List list, int box, bool checked) {
    if (box >= 0 && box < count(list)) m_lists[list].boxes[std::size_t(box)].checked = checked;
}

void PlanOptionsModel::mark(List list, bool tick) {
    for (Box& box : m_lists[list].boxes) box.checked = tick && !box.caption.contains(QStringLiteral("(ЕЗП)"));
}

bool PlanOptionsModel::confirm(ImportState& state, int tabCount) const {
    state.sChosenBounds.clear();
    state.sChosenZones.clear();
    state.bImportBlockBoundary = m_blockChecked;
    for (int box = 0; box < count(Bounds); ++box) {
        if (checked(Bounds, box)) AppendSelectionItem(state.sChosenBounds, QString::number(box));
    }
    for (int box = 0; box < count(Zones); ++box) {
        if (checked(Zones, box)) AppendSelectionItem(state.sChosenZones, QString::number(box));
    }
    return tabCount + 1 <= kMaxTabs;
}

int PlanChoiceResult(const ImportState& state, bool confirmed) {
    // After a cancel the lists may still hold the candidate labels, hence the test of confirmed as
    // well.
    const bool chosen = !state.sChosenBounds.isEmpty() || !state.sChosenZones.isEmpty() || state.bImportBlockBoundary;
    return confirmed && chosen ? 1 : 2;
}

}  // namespace veredan
