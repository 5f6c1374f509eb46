#pragma once

#include <QString>
#include <vector>

#include "import/cadastral/exchange_choice_model.h"

namespace veredan {

struct ImportState;

// The most tabs the main window holds.
constexpr int kMaxTabs = 255;

inline const QString kTooManyTabsMessage = QStringLiteral(
    "Невозможно добавить разделы, т.к. это превысит максимально допустимое количество разделов: 255.");

// The options of a cadastral plan's import ("Параметры импорта КПТ"): the
// block-boundary box, the subject bounds and the zones, each list shown
// fourteen boxes at a time, every box ticked at first. Pure: the dialog shows
// what it says.
class PlanOptionsModel {
public:
    enum List { Bounds = 0, Zones = 1 };

    // The candidates as the import state holds them: labels in sChosenBounds
    // and sChosenZones, bHasBlockBoundary for the first box.
    explicit PlanOptionsModel(const ImportState& state);

    bool blockBoundaryEnabled() const { return m_blockEnabled; }
    bool blockBoundaryChecked() const { return m_blockChecked; }
    void setBlockBoundaryChecked(bool checked) { m_blockChecked = m_blockEnabled && checked; }

    int count(List list) const { return int(m_lists[list].boxes.size()); }
    const QString& caption(List list, int box) const { return m_lists[list].boxes[std::size_t(box)].caption; }
    bool checked(List list, int box) const { return m_lists[list].boxes[std::size_t(box)].checked; }
    void setChecked(List list, int box, bool checked);
    // "+" (true) ticks every box whose caption does not hold "(ЕЗП)" and unticks those; "--" unticks all.
    void mark(List list, bool tick);
    // "<" (direction < 0) or ">" (direction > 0).
    void turnPage(List list, int direction) { m_lists[list].paging.turn(direction, count(list)); }
    int page(List list) const { return m_lists[list].paging.page(); }
    std::vector<int> visible(List list) const { return m_lists[list].paging.visible(count(list)); }
    bool pagingEnabled(List list) const { return count(list) > 6; }

    // OK: the ticked positions go to sChosenBounds and sChosenZones ("/*/"
    // before each), the first box to bImportBlockBoundary. Answers false when
    // the main window's tabCount tabs leave no room for one more; the lists
    // hold the new choice then all the same.
    bool confirm(ImportState& state, int tabCount) const;

private:
    struct Box {
        QString caption;
        bool checked = true;
    };
    struct Boxes {
        std::vector<Box> boxes;
        CheckBoxPaging paging;
    };

    bool m_blockEnabled = false;
    bool m_blockChecked = false;
    Boxes m_lists[2];
};

// What the choice ends with: 1 when it was confirmed and something is chosen
// (a bound, a zone or the block boundary), 2 otherwise.
int PlanChoiceResult(const ImportState& state, bool confirmed);

}  // namespace veredan
