/*
 * Settles which folder the program works in, finds the defaults installed near the executable, and
 * copies into the former what it lacks. When shippedDefaultsFolder finds nothing, its empty result
 * makes seedProgramFolder copy nothing.
 */
#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace veredan {

QString programFolder() {
    QString folder = qEnvironmentVariable("VEREDAN_HOME");
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    }
    if (folder.isEmpty()) folder = QDir::homePath() + QStringLiteral("/.local/share/veredan");
    // A relative VEREDAN_HOME is resolved against the current directory here, so the returned path
    // no longer depends on it.
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    QDir().mkpath(folder);
    return folder;
}

int seedProgramFolder(const QString& folder, const QString& defaultsFolder) {
    if (defaultsFolder.isEmpty() || !QFileInfo(defaultsFolder).isDir()) return 0;
    int copied = 0;
    const QDir source(defaultsFolder);
    QDirIterator it(defaultsFolder, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = folder + QLatin1Char('/') + source.relativeFilePath(from);
        // Existing files are kept, so the user's changes survive and a repeated call adds only
        // missing files.
        if (QFileInfo::exists(to)) continue;
        // QFile::copy does not create parent folders.
        QDir().mkpath(QFileInfo(to).absolutePath());
        if (QFile::copy(from, to)) ++copied;
    }
    return copied;
}

QString shippedDefaultsFolder() {
    const QString appDir = QCoreApplication::applicationDirPath();
    // For example, /usr/bin leads to /usr/share/veredan.
    const QString installed = QDir::cleanPath(appDir + QStringLiteral("/../share/veredan"));
    if (QFileInfo(installed).isDir()) return installed;
    return QString();
}

}  // namespace veredan
