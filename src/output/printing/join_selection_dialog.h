#pragma once

#include "output/printing/check_list_dialog.h"
#include "output/printing/document_join.h"

#include <memory>

namespace veredan {

// The join dialog "frmJoinDial": the found documents, those of present copies
// ticked, in the wider check list of the join.
std::unique_ptr<CheckListDialog> makeJoinSelectionDialog(const std::vector<JoinItem>& items,
                                                         std::function<void()> openManual, QWidget* parent = nullptr);

// Runs it modally; the ticks when OK was pressed with at least one ticked.
std::optional<std::vector<bool>> chooseJoinSelection(const std::vector<JoinItem>& items,
                                                     std::function<void()> openManual, QWidget* parent = nullptr);

}  // namespace veredan
