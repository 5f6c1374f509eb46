/*
 * Points the program's environment at temporary folders while a TempHome lives, then puts the old
 * values back; the free functions write, read and list test files.
 */
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace veredan::testing {

TempHome::TempHome()
    : m_oldHome(qgetenv("VEREDAN_HOME")),
      m_oldConfig(qgetenv("XDG_CONFIG_HOME")),
      m_oldData(qgetenv("XDG_DATA_HOME")) {
    // QTemporaryDir creates only its own folder, so the two inside it are made here.
    QDir().mkpath(m_root.filePath(QStringLiteral("config")));
    QDir().mkpath(m_root.filePath(QStringLiteral("data")));
    qputenv("VEREDAN_HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", m_root.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", m_root.filePath(QStringLiteral("data")).toUtf8());
}

TempHome::~TempHome() {
    const auto restore = [](const char* name, const QByteArray& value) {
        // qgetenv returns empty for an unset variable and an empty one alike, so both end up
        // unset.
        if (value.isEmpty()) qunsetenv(name); else qputenv(name, value);
    };
    restore("VEREDAN_HOME", m_oldHome);
    restore("XDG_CONFIG_HOME", m_oldConfig);
    restore("XDG_DATA_HOME", m_oldData);
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    // A file that can't be opened reads the same as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Without QDir::Hidden, names starting with a dot would be left out.
QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

QString artifactPath(const QString& name) {
    const QString folder = QStringLiteral(VEREDAN_ARTIFACTS_DIR);
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

}  // namespace veredan::testing
