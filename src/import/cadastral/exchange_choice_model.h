#pragma once

#include <QString>
#include <vector>

#include "import/cadastral/import_records.h"

namespace veredan {

struct ImportState;

// One list of check boxes shown a page at a time: two columns of seven, the
// page moving by one column.
class CheckBoxPaging {
public:
    static constexpr int kRowsPerColumn = 7;
    static constexpr int kSlotsPerPage = 14;

    // The first column shown, from 0.
    int page() const { return m_page; }
    // "<" (direction < 0) or ">" (direction > 0) over a list of count boxes.
    void turn(int direction, int count);
    // The positions in the list of the boxes on the current page, slot by slot.
    std::vector<int> visible(int count) const;
    // The largest page of a list of count boxes.
    static int lastPage(int count);

private:
    int m_page = 0;
};

// The choice of an exchange file's territorial zones and parcels (one tab per
// run of parcels of one cadastral zone), with the "Импортировать все точки"
// mode, check marks and paging. Pure: the dialog shows what it says.
class ExchangeChoiceModel {
public:
    // The candidates as the import state holds them: zone captions in
    // sChosenBounds, parcels in ukrParcelRecords.
    explicit ExchangeChoiceModel(const ImportState& state);

    bool importAll() const { return m_importAll; }
    void setImportAll(bool importAll) { m_importAll = importAll; }
    // Boxes and mark buttons can be used only when not importing all.
    bool boxesEnabled() const { return !m_importAll; }

    int zoneCount() const { return static_cast<int>(m_zones.size()); }
    const QString& zoneCaption(int zone) const { return m_zones[static_cast<std::size_t>(zone)].caption; }
    bool zoneChecked(int zone) const { return m_zones[static_cast<std::size_t>(zone)].checked; }
    void setZoneChecked(int zone, bool checked);
    // "+" (true) ticks every zone whose caption does not hold "(ЕЗП)"; "--" unticks all.
    void markZones(bool tick);
    void turnZonePage(int direction) { m_zonePaging.turn(direction, zoneCount()); }
    int zonePage() const { return m_zonePaging.page(); }
    std::vector<int> visibleZones() const { return m_zonePaging.visible(zoneCount()); }
    bool zonePagingEnabled() const { return zoneCount() > 6; }

    int parcelCount() const { return static_cast<int>(m_parcels.size()); }
    const QString& parcelCaption(int parcel) const;
    bool parcelChecked(int parcel) const { return m_parcels[static_cast<std::size_t>(parcel)].checked; }
    void setParcelChecked(int parcel, bool checked);
    // The same over the parcels of every tab.
    void markParcels(bool tick);

    int tabCount() const { return static_cast<int>(m_tabs.size()); }
    const QString& tabCaption(int tab) const { return m_tabs[static_cast<std::size_t>(tab)].caption; }
    int selectedTab() const { return m_selectedTab; }
    void selectTab(int tab);
    // The first parcel of a tab and one past its last.
    int tabFirst(int tab) const { return m_tabs[static_cast<std::size_t>(tab)].first; }
    int tabEnd(int tab) const { return m_tabs[static_cast<std::size_t>(tab)].end; }
    void turnParcelPage(int direction);
    int parcelPage() const;
    // Parcel positions (in the whole list) shown on the selected tab's page.
    std::vector<int> visibleParcels() const;
    bool parcelPagingEnabled() const;

    // OK: the chosen zone indexes go to sChosenBounds ("/*/" before each),
    // the ticked parcels stay in ukrParcelRecords; with "Импортировать все
    // точки" every zone and every parcel is chosen. sChosenZones is emptied
    // and bImportBlockBoundary tells the mode.
    void confirm(ImportState& state) const;

private:
    struct Box {
        QString caption;
        bool checked = true;
    };
    struct Tab {
        QString caption;
        int first = 0;
        int end = 0;
        CheckBoxPaging paging;
    };

    bool m_importAll = true;
    std::vector<Box> m_zones;
    std::vector<Box> m_parcels;
    std::vector<Tab> m_tabs;
    int m_selectedTab = 0;
    CheckBoxPaging m_zonePaging;
};

}  // namespace veredan
