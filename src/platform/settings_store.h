#pragma once

#include <QByteArray>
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
    // Byte values (an encrypted record): kept as bytes, never as text; an
    // absent value reads as empty.
    virtual QByteArray bytesValue(const QString& section, const QString& key) const = 0;
    virtual void setBytesValue(const QString& section, const QString& key, const QByteArray& value) = 0;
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
    QByteArray bytesValue(const QString& section, const QString& key) const override;
    void setBytesValue(const QString& section, const QString& key, const QByteArray& value) override;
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
    QByteArray bytesValue(const QString& section, const QString& key) const override;
    void setBytesValue(const QString& section, const QString& key, const QByteArray& value) override;
    bool contains(const QString& section, const QString& key) const;

private:
    QMap<QString, QString> m_values;     // "section/key" -> value
    QMap<QString, QByteArray> m_bytes;   // "section/key" -> byte value
};

}  // namespace veredan
