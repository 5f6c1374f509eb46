/*
 * Turns join items into a modal check list and the user's answer back into a vector of ticks;
 * captions and ticks go in as two parallel lists built in one loop, so both keep the order of the
 * items.
 */
#include "output/printing/join_selection_dialog.h"

#include <algorithm>

namespace veredan {

std::unique_ptr<CheckListDialog> makeJoinSelectionDialog(const std::vector<JoinItem>& items,
                                                         std::function<void()> openManual, QWidget* parent) {
    CheckListLayout layout;
    layout.objectName = QStringLiteral("frmJoinDial");
    layout.frameCaption = QStringLiteral("Выберите разделы для соединения");
    layout.itemWidth = 4935;
    layout.secondColumnLeft = 5760;
    layout.narrowFrameWidth = 5595;
    layout.narrowWindowWidth = 5880;
    layout.wideFrameWidth = 10890;
    layout.wideWindowWidth = 11190;
    QStringList captions;
    std::vector<bool> ticks;
    for (const JoinItem& item : items) {
        captions << item.caption;
        ticks.push_back(item.ticked);
    }
    return std::make_unique<CheckListDialog>(layout, captions, ticks, std::move(openManual), parent);
}

std::optional<std::vector<bool>> chooseJoinSelection(const std::vector<JoinItem>& items,
                                                     std::function<void()> openManual, QWidget* parent) {
    auto dialog = makeJoinSelectionDialog(items, std::move(openManual), parent);
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    const std::vector<bool> ticks = dialog->ticks();
    // none_of is also true for an empty vector, so OK with no items or with nothing ticked gives
    // nullopt, just as a cancel does.
    if (std::none_of(ticks.begin(), ticks.end(), [](bool t) { return t; })) return std::nullopt;
    return ticks;
}

}  // namespace veredan
