#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace veredan {

struct ImportState;

inline const QString kTooManySectionsMessage = QStringLiteral(
    "Невозможно добавить разделы, т.к. это превысит максимально допустимое количество разделов: 255.");

// What the choice dialog "Параметры импорта" shows and does, without widgets.
// Parcel mode lists the parcel candidates with the options of the import;
// parts mode lists the parts (or composite entries) of one parcel. The list
// is shown 15 items to a column, two columns at a time.
class ParcelChoiceModel {
public:
    static constexpr int kRowsPerColumn = 15;
    static constexpr int kVisibleSlots = 2 * kRowsPerColumn;
    static constexpr int kMaxTabs = 255;

    struct Item {
        QString caption;
        long long number = 0;  // parcel index (parcel mode) or 1-based position (parts mode)
        bool checked = true;
    };

    // What the dialog needs besides the import state: the tab count and
    // whether the target's section kind may have several copies.
    ParcelChoiceModel(const ImportState& state, int tabCount, bool multiCopyTarget);

    bool partsMode() const { return m_partsMode; }
    bool graphicTarget() const { return m_graphic; }
    QString frameCaption() const;

    // --- The list ---
    const std::vector<Item>& items() const { return m_items; }
    int itemCount() const { return static_cast<int>(m_items.size()); }
    // Clicking an item toggles it; a single land use is only ever chosen alone.
    void clickItem(int index);
    void checkAll();    // "+": every item but the single land uses
    void uncheckAll();  // "--"
    int checkedCount() const;

    // --- Columns ---
    int firstColumn() const { return m_firstColumn; }
    bool scrollEnabled() const { return m_items.size() >= kRowsPerColumn; }
    void scrollBack();  // "<"
    void scrollOn();    // ">"
    // The item shown in a slot (0..29: column slot / 15, row slot % 15), or -1.
    int itemInSlot(int slot) const;
    // More than 14 items: the wide window.
    bool wide() const { return m_items.size() > 14; }

    // --- Options (parcel mode) ---
    bool partsOptionsEnabled() const { return m_partsAvailable; }
    int partsImportMode() const { return m_partsImportMode; }
    void setPartsImportMode(int mode);
    bool separateTabsEnabled() const { return m_multiCopyTarget; }
    bool separateTabs() const { return m_separateTabs; }
    void setSeparateTabs(bool on);
    bool importCoordinates() const { return m_importCoordinates; }
    void setImportCoordinates(bool on) { m_importCoordinates = on; }

    // --- The main parcel (text target): one entry per item, in item order ---
    bool mainParcelShown() const { return !m_partsMode && !m_graphic; }
    bool mainParcelEnabled() const { return mainParcelShown() && !m_separateTabs; }
    // Item whose entry is selected, -1 for none.
    int mainParcelEntry() const { return m_mainEntry; }
    void setMainParcelEntry(int item);
    // The entry of an item: its text in the candidate list ("" where the main
    // parcel is not shown).
    QString mainParcelEntryText(int item) const;

    // OK: nullopt after writing the results into the state; otherwise the
    // refusal message, and the state is left as it was.
    std::optional<QString> confirm(ImportState& state) const;

private:
    void selectMainEntryForFirstChecked();

    bool m_partsMode = false;
    bool m_compositeEntries = false;
    bool m_graphic = false;
    bool m_partsAvailable = false;
    bool m_multiCopyTarget = false;
    bool m_singleLandUseParcel = false;
    bool m_parcelsOnSeparateTabsBefore = false;
    int m_tabCount = 0;
    QString m_partsParcelNumber;
    std::vector<Item> m_items;
    std::vector<QString> m_candidateTexts;
    int m_firstColumn = 0;
    int m_partsImportMode = 2;
    bool m_separateTabs = false;
    bool m_importCoordinates = true;
    int m_mainEntry = -1;
};

}  // namespace veredan
