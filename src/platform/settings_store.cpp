#include "platform/settings_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace veredan {
namespace {

QString qualifiedKey(const QString& section, const QString& key) {
    return section + QLatin1Char('/') + key;
}

// The file holds the encrypted password: only its owner may read or write it.
void keepOwnerOnly(const QString& filePath) {
    QFile::setPermissions(filePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The settings are written through a save file that takes the mode of the
// file it replaces, so before a value is written the file exists, owner-only
// (empty while it is new).
void prepareOwnerOnlyFile(const QString& filePath) {
    if (!QFileInfo::exists(filePath)) {
        QDir().mkpath(QFileInfo(filePath).absolutePath());
        QFile file(filePath);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) file.close();
    }
    keepOwnerOnly(filePath);
}

}  // namespace

IniSettingsStore::IniSettingsStore(const QString& filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {
    // A file left readable by others by an older version is narrowed at once.
    if (QFileInfo::exists(filePath)) keepOwnerOnly(filePath);
}

IniSettingsStore::~IniSettingsStore() {
    const QString filePath = m_settings->fileName();
    m_settings.reset();  // writes what is pending
    if (QFileInfo::exists(filePath)) keepOwnerOnly(filePath);
}

QString IniSettingsStore::defaultFilePath() {
    QString baseName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (baseName.isEmpty()) baseName = QStringLiteral("veredan");
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
           baseName + QStringLiteral(".ini");
}

QString IniSettingsStore::value(const QString& section, const QString& key,
                                const QString& defaultValue) const {
    const QVariant stored = m_settings->value(qualifiedKey(section, key));
    return stored.isValid() ? stored.toString() : defaultValue;
}

void IniSettingsStore::setValue(const QString& section, const QString& key, const QString& value) {
    prepareOwnerOnlyFile(m_settings->fileName());
    m_settings->setValue(qualifiedKey(section, key), value);
}

void IniSettingsStore::remove(const QString& section, const QString& key) {
    prepareOwnerOnlyFile(m_settings->fileName());
    m_settings->remove(qualifiedKey(section, key));
}

QByteArray IniSettingsStore::bytesValue(const QString& section, const QString& key) const {
    // Only a value written as bytes ("@ByteArray(...)" in the file) is a byte value.
    const QVariant stored = m_settings->value(qualifiedKey(section, key));
    return stored.typeId() == QMetaType::QByteArray ? stored.toByteArray() : QByteArray();
}

void IniSettingsStore::setBytesValue(const QString& section, const QString& key, const QByteArray& value) {
    prepareOwnerOnlyFile(m_settings->fileName());
    m_settings->setValue(qualifiedKey(section, key), value);
}

void IniSettingsStore::sync() {
    m_settings->sync();
    if (QFileInfo::exists(m_settings->fileName())) keepOwnerOnly(m_settings->fileName());
}

QString MemorySettingsStore::value(const QString& section, const QString& key,
                                   const QString& defaultValue) const {
    return m_values.value(qualifiedKey(section, key), defaultValue);
}

void MemorySettingsStore::setValue(const QString& section, const QString& key, const QString& value) {
    m_bytes.remove(qualifiedKey(section, key));
    m_values.insert(qualifiedKey(section, key), value);
}

void MemorySettingsStore::remove(const QString& section, const QString& key) {
    m_values.remove(qualifiedKey(section, key));
    m_bytes.remove(qualifiedKey(section, key));
}

QByteArray MemorySettingsStore::bytesValue(const QString& section, const QString& key) const {
    return m_bytes.value(qualifiedKey(section, key));
}

void MemorySettingsStore::setBytesValue(const QString& section, const QString& key, const QByteArray& value) {
    m_values.remove(qualifiedKey(section, key));
    m_bytes.insert(qualifiedKey(section, key), value);
}

bool MemorySettingsStore::contains(const QString& section, const QString& key) const {
    return m_values.contains(qualifiedKey(section, key)) || m_bytes.contains(qualifiedKey(section, key));
}

}  // namespace veredan
