/*
 * Holds the check-box state behind the choice of zones and parcels. The constructor reads the
 * candidates out of the import state and ticks them all, the setters and paging change the model
 * alone, and confirm writes the result back. Parcels are matched by position, so the state's
 * parcel list must keep its order and content between construction and confirm.
 */
#include "import/cadastral/exchange_choice_model.h"

#include <algorithm>

#include "import/cadastral/exchange_file_reader.h"
#include "import/cadastral/import_state.h"

namespace veredan {

namespace {

bool TickedByPlus(const QString& caption) {
    return !caption.contains(QStringLiteral("(ЕЗП)"));
}

}  // namespace

int CheckBoxPaging::lastPage(int count) {
    // Beyond 14 boxes the last page has a full left column and at least one box in the right: 14
    // boxes give 13 / 7 - 1 = 0, 15 give 14 / 7 - 1 = 1, showing boxes 7 to 14. The max holds
    // short and empty lists at page 0.
    return std::max(0, (count - 1) / kRowsPerColumn - 1);
}

void CheckBoxPaging::turn(int direction, int count) {
    if (direction < 0) m_page = std::max(0, m_page - 1);
    if (direction > 0) m_page = std::min(lastPage(count), m_page + 1);
}

std::vector<int> CheckBoxPaging::visible(int count) const {
    std::vector<int> boxes;
    for (int slot = 0; slot < kSlotsPerPage; ++slot) {
        const int box = kRowsPerColumn * m_page + slot;
        if (box >= count) break;
        boxes.push_back(box);
    }
    return boxes;
}

ExchangeChoiceModel::ExchangeChoiceModel(const ImportState& state) {
    for (QString& caption : SplitSelectionList(state.sChosenBounds)) m_zones.push_back({std::move(caption), true});
    const auto& records = state.ukrParcelRecords;
    for (std::size_t m = 0; m < records.size(); ++m) {
        const int index = static_cast<int>(m);
        // A tab is a run of equal neighbouring captions, closed when the next one opens. Captions
        // A, A, B give tabs [0, 2) and [2, 3), the last end being set after the loop.
        if (m == 0 || records[m].sZoneCaption != records[m - 1].sZoneCaption) {
            if (!m_tabs.empty()) m_tabs.back().end = index;
            m_tabs.push_back({records[m].sZoneCaption, index, index, {}});
        }
        m_parcels.push_back({records[m].sParcelCaption, true});
    }
    if (!m_tabs.empty()) m_tabs.back().end = parcelCount();
}

void ExchangeChoiceModel::setZoneChecked(int zone, bool checked) {
    if (zone >= 0 && zone < zoneCount()) m_zones[static_cast<std::size_t>(zone)].checked = checked;
}

void ExchangeChoiceModel::markZones(bool tick) {
    // Each box is overwritten, so "+" also unticks a "(ЕЗП)" caption that was ticked by hand.
    for (Box& box : m_zones) box.checked = tick && TickedByPlus(box.caption);
}

const QString& ExchangeChoiceModel::parcelCaption(int parcel) const {
    return m_parcels[static_cast<std::size_t>(parcel)].caption;
}

void ExchangeChoiceModel::setParcelChecked(int parcel, bool checked) {
    if (parcel >= 0 && parcel < parcelCount()) m_parcels[static_cast<std::size_t>(parcel)].checked = checked;
}

void ExchangeChoiceModel::markParcels(bool tick) {
    for (Box& box : m_parcels) box.checked = tick && TickedByPlus(box.caption);
}

void ExchangeChoiceModel::selectTab(int tab) {
    if (tab >= 0 && tab < tabCount()) m_selectedTab = tab;
}

void ExchangeChoiceModel::turnParcelPage(int direction) {
    if (m_tabs.empty()) return;
    Tab& tab = m_tabs[static_cast<std::size_t>(m_selectedTab)];
    tab.paging.turn(direction, tab.end - tab.first);
}

int ExchangeChoiceModel::parcelPage() const {
    return m_tabs.empty() ? 0 : m_tabs[static_cast<std::size_t>(m_selectedTab)].paging.page();
}

std::vector<int> ExchangeChoiceModel::visibleParcels() const {
    if (m_tabs.empty()) return {};
    const Tab& tab = m_tabs[static_cast<std::size_t>(m_selectedTab)];
    std::vector<int> boxes = tab.paging.visible(tab.end - tab.first);
    // Paging counts within the tab, while callers need positions in the whole list: slot 7 of a
    // tab starting at 20 becomes 27.
    for (int& box : boxes) box += tab.first;
    return boxes;
}

bool ExchangeChoiceModel::parcelPagingEnabled() const {
    if (m_tabs.empty()) return false;
    const Tab& tab = m_tabs[static_cast<std::size_t>(m_selectedTab)];
    return tab.end - tab.first > 6;
}

void ExchangeChoiceModel::confirm(ImportState& state) const {
    state.sChosenBounds.clear();
    state.sChosenZones.clear();
    state.bImportBlockBoundary = m_importAll;
    for (int zone = 0; zone < zoneCount(); ++zone) {
        if (m_importAll || zoneChecked(zone)) state.sChosenBounds += QStringLiteral("/*/") + QString::number(zone);
    }
    if (m_importAll) return;
    std::vector<UkrParcelRecord> chosen;
    for (int parcel = 0; parcel < parcelCount() && parcel < static_cast<int>(state.ukrParcelRecords.size()); ++parcel) {
        if (parcelChecked(parcel)) chosen.push_back(state.ukrParcelRecords[static_cast<std::size_t>(parcel)]);
    }
    state.ukrParcelRecords = std::move(chosen);
}

}  // namespace veredan
