#pragma once

#include <QMap>
#include <QString>
#include <memory>

class QSettings;

namespace veredan {

// The per-user settings: text values in the sections "Settings" and "User".
// An absent value reads as the caller's default.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual QString value(const QString& section, const QString& key,
                          const QString& defaultValue = QString()) const = 0;
    virtual void setValue(const QString& section, const QString& key, const QString& value) = 0;
    virtual void remove(const QString& section, const QString& key) = 0;
};

inline const QString kSettingsSection = QStringLiteral("Settings");
inline const QString kUserSection = QStringLiteral("User");

// An INI file; by default "<config folder>/<executable base name>.ini".
class IniSettingsStore final : public SettingsStore {
public:
    explicit IniSettingsStore(const QString& filePath = defaultFilePath());
    ~IniSettingsStore() override;

    QString value(const QString& section, const QString& key,
                  const QString& defaultValue = QString()) const override;
    void setValue(const QString& section, const QString& key, const QString& value) override;
    void remove(const QString& section, const QString& key) override;
    void sync();

    static QString defaultFilePath();

private:
    std::unique_ptr<QSettings> m_settings;
};

// Values held in memory only: for tests and for windows that must not touch the user's file.
class MemorySettingsStore final : public SettingsStore {
public:
    QString value(const QString& section, const QString& key,
                  const QString& defaultValue = QString()) const override;
    void setValue(const QString& section, const QString& key, const QString& value) override;
    void remove(const QString& section, const QString& key) override;
    bool contains(const QString& section, const QString& key) const;

private:
    QMap<QString, QString> m_values;  // "section/key" -> value
};

}  // namespace veredan
