#pragma once

namespace veredan {

class DocumentPages;
struct SettingsTemplate;
struct SettingsWindowOpening;

// Where the settings window's values come from and go to. The window calls
// it; the storage fills and reads the field controls through the pages
// (element numbers of the template) and reports its own failures.
class SettingsWindowStorage {
public:
    virtual ~SettingsWindowStorage() = default;
    // Fills the field controls (settings mode: from the per-user settings).
    virtual void loadValues(const SettingsTemplate& settingsTemplate, const SettingsWindowOpening& opening,
                            DocumentPages& pages) = 0;
    // Stores the values; false when nothing was saved (the storage has told the user why).
    virtual bool saveValues(const SettingsTemplate& settingsTemplate, const SettingsWindowOpening& opening,
                            const DocumentPages& pages) = 0;
};

}  // namespace veredan
