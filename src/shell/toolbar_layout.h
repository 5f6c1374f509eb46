#pragma once

#include <QString>
#include <vector>

namespace veredan {

enum class ToolButtonStyle { Button, DropDown, Check, Separator };

// One button of the main toolbar as designed. The key is what commands are
// dispatched on (compared exactly); picture names the icon.
struct ToolbarButtonDesign {
    QString key;  // empty for a plain separator
    QString toolTip;
    ToolButtonStyle style = ToolButtonStyle::Button;
    QString picture;
    bool shownInDesign = true;
};

// One item of a drop-down menu as designed; a separator has the text "-".
struct ToolbarMenuItemDesign {
    QString text;
    QString key;
    bool shownInDesign = true;
};

// The 38 buttons from left to right, with their design-time visibility.
const std::vector<ToolbarButtonDesign>& toolbarButtons();

// The designed items of the drop-down menus of the shown buttons "Open",
// "Save" and "Print"; empty for any other key.
const std::vector<ToolbarMenuItemDesign>& toolbarMenuItems(const QString& buttonKey);

// The changes the main window makes at load, in order.
struct ToolbarVisibilityChange {
    enum class Target { Button, MenuItem } target;
    QString buttonKey;
    int menuPosition = 0;  // 1-based position in the button's menu
    bool visible = false;
};
const std::vector<ToolbarVisibilityChange>& toolbarLoadChanges();

// The information-panel button's state from the setting "fghjk": pressed when
// the leading number of "0" followed by the setting is 1.
bool informationPanelPressed(const QString& storedValue);

}  // namespace veredan
