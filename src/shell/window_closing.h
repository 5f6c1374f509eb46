#pragma once

namespace veredan {

class SettingsStore;
struct RememberedFolders;

// Stores in the section "User" the last-used folders and the line width under
// their own names, and under "fghjk" whether the information panel is on.
void storeRememberedFolders(SettingsStore& settings, const RememberedFolders& folders, bool informationPanelOn);

}  // namespace veredan
