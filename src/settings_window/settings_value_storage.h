#pragma once

#include <QString>

#include <functional>

#include "settings_window/password_field.h"
#include "settings_window/settings_save_steps.h"
#include "settings_window/settings_window_storage.h"

namespace veredan {

class PasswordCipher;
class Prompts;
class SettingsStore;

// The built-in values of the keys that are never read from the store.
QString builtinSettingsValue(const QString& fieldKey);  // "" for any other key

// The settings window's values in the per-user settings: section "Settings",
// one record per field under the field's key. A password is stored only as
// an encrypted byte record.
class SettingsValueStorage final : public SettingsWindowStorage {
public:
    using ProtocolViewer = SettingsSaveRun::ProtocolViewer;

    SettingsValueStorage(SettingsStore& settings, Prompts& prompts, PasswordCipher& cipher, QString programFolder,
                         ProtocolViewer showProtocol);

    // LoadWindowValues: fills every field that has a key.
    void loadValues(const SettingsTemplate& settingsTemplate, const SettingsWindowOpening& opening,
                    DocumentPages& pages) override;
    // SaveWindowValues. Settings mode: checks the fields into the saving
    // protocol, stops on errors, asks about warnings, then writes the records.
    // Document mode: saves the page into its owner as a request document.
    bool saveValues(const SettingsTemplate& settingsTemplate, const SettingsWindowOpening& opening,
                    const DocumentPages& pages) override;

private:
    void loadField(const SettingsTemplate& settingsTemplate, int field, DocumentPages& pages);
    // Writes one field's record; false when it could not be stored as it should.
    bool storeField(const SettingsTemplate& settingsTemplate, int field, const DocumentPages& pages);

    SettingsStore& m_settings;
    Prompts& m_prompts;
    PasswordCipher& m_cipher;
    QString m_programFolder;
    ProtocolViewer m_showProtocol;
};

}  // namespace veredan
