/*
 * Fills the start parameters of a settings-mode window; fields left alone here keep their
 * defaults, so mode, section and title need no assignment.
 */
#include "settings_window/settings_window_opening.h"

#include "common/path_helpers.h"

namespace veredan {

SettingsWindowOpening SettingsWindowOpening::forSettings(const QString& ownerCaption, bool itsCopy,
                                                         bool focusOnLogin) {
    SettingsWindowOpening opening;
    opening.isOwner = NormalizeSpaces(ownerCaption);
    opening.itsCopy = itsCopy;
    opening.setFocusOnLogin = focusOnLogin;
    return opening;
}

}  // namespace veredan
