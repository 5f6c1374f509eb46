#include "platform/office/libreoffice_profile.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>

#include "platform/text_file.h"

namespace veredan {
namespace {

constexpr qint64 kMaxSettingsBytes = 16LL * 1024 * 1024;

// Calc's input line, a window of the spreadsheet view (child window 26100).
const QByteArray kInputLineNode = "<item oor:path=\"/org.openoffice.Office.Views/Windows\"><node oor:name=\"26100\"";

// Macros off; Calc's input line hidden. The worker's LibreOffice opens every
// document in a view, and a spreadsheet view with its input line shown builds
// the line from a dialog description that the LibreOffice packages without
// windows do not ship: loading any spreadsheet fails there, and the next
// load crashes. Hidden, the line is never built; printing is not touched.
const QByteArray kForcedItems =
    "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\">"
    "<prop oor:name=\"MacroSecurityLevel\" oor:op=\"fuse\"><value>3</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\">"
    "<prop oor:name=\"DisableMacrosExecution\" oor:op=\"fuse\"><value>true</value></prop></item>\n" +
    kInputLineNode +
    " oor:op=\"replace\"><prop oor:name=\"Visible\" oor:op=\"fuse\"><value>false</value></prop></node></item>\n";

const QByteArray kSettingsHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
    "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";

const QByteArray kSettingsEnd = "</oor:items>";

bool namesForcedSetting(const QByteArray& line) {
    return line.contains("oor:name=\"MacroSecurityLevel\"") || line.contains("oor:name=\"DisableMacrosExecution\"") ||
           line.startsWith(kInputLineNode);
}

}  // namespace

QByteArray withConverterSettings(const QByteArray& settingsFile) {
    const qsizetype end = settingsFile.lastIndexOf(kSettingsEnd);
    if (!settingsFile.startsWith("<?xml") || end < 0) return kSettingsHead + kForcedItems + kSettingsEnd + '\n';
    // LibreOffice writes one item a line.
    QByteArray kept;
    for (const QByteArray& line : settingsFile.left(end).split('\n')) {
        if (line.isEmpty() || namesForcedSetting(line)) continue;
        kept += line + '\n';
    }
    return kept + kForcedItems + kSettingsEnd + '\n';
}

QString LibreOfficeProfile::standardFolder() {
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (data.isEmpty()) data = QDir::homePath() + QStringLiteral("/.local/share/veredan");
    return data + QStringLiteral("/libreoffice-profile");
}

LibreOfficeProfile::LibreOfficeProfile(const QString& persistentFolder) {
    const QString kept = persistentFolder.isEmpty() ? standardFolder() : persistentFolder;
    if (QDir().mkpath(kept)) {
        m_lock = std::make_unique<QLockFile>(kept + QStringLiteral(".lock"));
        m_lock->setStaleLockTime(0);  // a lock is stale only when its process is gone
        if (m_lock->tryLock(0)) {
            m_folder = kept;
            return;
        }
        m_lock.reset();
    }
    m_temporary = std::make_unique<QTemporaryDir>();
    m_folder = m_temporary->isValid() ? m_temporary->filePath(QStringLiteral("profile")) : QString();
}

bool LibreOfficeProfile::prepare(QString* error) {
    const QString user = m_folder + QStringLiteral("/user");
    if (m_folder.isEmpty() || !QDir().mkpath(user)) {
        *error = QStringLiteral("Не удается подготовить профиль LibreOffice.");
        return false;
    }
    const QString settingsPath = user + QStringLiteral("/registrymodifications.xcu");
    const FileBytesRead current = readFileBytes(settingsPath, kMaxSettingsBytes);
    const QByteArray wanted = withConverterSettings(current.ok ? current.bytes : QByteArray());
    if (current.ok && current.bytes == wanted) return true;
    const FileBytesWrite written = writeFileBytes(settingsPath, wanted);
    if (!written.ok) {
        *error = QStringLiteral("Не удается подготовить профиль LibreOffice: ") + written.error;
        return false;
    }
    return true;
}

QString LibreOfficeProfile::installationUrl() const {
    return QUrl::fromLocalFile(m_folder).toString(QUrl::FullyEncoded);
}

}  // namespace veredan
