/*
 * Writes the window's remembered values as texts under the same keys that readRememberedFolders
 * reads, so a key changed here has to change there too.
 */
#include "shell/window_closing.h"

#include "platform/settings_store.h"
#include "shell/working_folders.h"

namespace veredan {

void storeRememberedFolders(SettingsStore& settings, const RememberedFolders& folders, bool informationPanelOn) {
    const auto store = [&](const char* key, const QString& value) {
        settings.setValue(kUserSection, QString::fromLatin1(key), value);
    };
    store("sOpenPath", folders.sOpenPath);
    store("sOpenRisPath", folders.sOpenRisPath);
    store("sImpPath", folders.sImpPath);
    store("sExpPath", folders.sExpPath);
    store("sTmpPath", folders.sTmpPath);
    store("sOpenXMLPath", folders.sOpenXMLPath);
    store("sTxtLineW", folders.sTxtLineW);
    // informationPanelPressed puts a 0 before this text when reading it: "01" is on, "00" is off.
    store("fghjk", informationPanelOn ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace veredan
