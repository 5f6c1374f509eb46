#include "shell/desktop_integration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "shell/app_context.h"

// The MIME type of the document files is the one file the install ships
// (resources/desktop), built into the program as a resource.
static void initDesktopResources() { Q_INIT_RESOURCE(desktop_integration); }

namespace veredan {
namespace {

// Writes the file only when its content changes; failures are ignored.
void writeWhenChanged(const QString& path, const QByteArray& content) {
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content) return;
    existing.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(content);
    file.commit();
}

// Escapes a text for a desktop entry's string value (backslash and line breaks).
QString desktopStringValue(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\')) out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n')) out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r')) out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t')) out += QStringLiteral("\\t");
        else out += c;
    }
    return out;
}

}  // namespace

void copyUpdater(const QString& programFolder) {
    const QString staged = programFolder + QStringLiteral("/WinSys/Update.exe");
    const QString target = programFolder + QStringLiteral("/Update.exe");
    if (!QFileInfo(staged).isFile()) return;
    // Copy beside the target first, so a failed copy keeps the old updater.
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(staged, partial)) return;
    QFile::remove(target);
    if (!QFile::rename(partial, target)) QFile::remove(partial);
}

QString userDataHome() {
    const QString fromEnvironment = qEnvironmentVariable("XDG_DATA_HOME");
    if (!fromEnvironment.isEmpty() && QDir::isAbsolutePath(fromEnvironment)) return fromEnvironment;
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString desktopExecArgument(const QString& programPath) {
    // Inside a quoted argument ", `, $ and \ take a backslash; % is doubled
    // because it starts a field code.
    QString quoted;
    for (const QChar c : programPath) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\')) {
            quoted += QLatin1Char('\\');
        }
        if (c == QLatin1Char('%')) quoted += QLatin1Char('%');
        quoted += c;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool hasInstalledDesktopEntry(const QString& programPath) {
    const QString prefix = QFileInfo(QFileInfo(programPath).absolutePath()).path();
    return QFileInfo(prefix + QStringLiteral("/share/") + kDesktopEntryFile).isFile();
}

void registerDocumentType(const QString& dataHome, const QString& programPath) {
    if (dataHome.isEmpty() || programPath.isEmpty()) return;
    initDesktopResources();
    QFile mime(QStringLiteral(":/veredan/desktop/veredan-vrd.xml"));
    if (mime.open(QIODevice::ReadOnly)) writeWhenChanged(dataHome + QLatin1Char('/') + kMimePackageFile, mime.readAll());

    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Exec=%2 %f\n"
                                         "MimeType=%3;\n"
                                         "Terminal=false\n"
                                         "NoDisplay=true\n")
                              .arg(desktopStringValue(kApplicationTitle),
                                   desktopStringValue(desktopExecArgument(programPath)), kDocumentMimeType);
    writeWhenChanged(dataHome + QLatin1Char('/') + kDesktopEntryFile, entry.toUtf8());
}

}  // namespace veredan
