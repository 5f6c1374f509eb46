#pragma once

#include <QLockFile>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace veredan {

// The LibreOffice user profile the editor's conversions run in: a folder of
// its own under the user's data folder, kept from run to run so that a start
// after the first skips building a profile. Macros are switched off in it
// before every run (with what the worker needs: withConverterSettings). A run holds the folder's lock; a second run meanwhile
// (another editor window or program) gets a throw-away profile instead, since
// two LibreOffice processes never share one.
class LibreOfficeProfile {
public:
    // persistentFolder: where the kept profile lives; empty for the standard place.
    explicit LibreOfficeProfile(const QString& persistentFolder = QString());
    LibreOfficeProfile(const LibreOfficeProfile&) = delete;
    LibreOfficeProfile& operator=(const LibreOfficeProfile&) = delete;

    // Makes the folder ready with macros off; false with a reason for the user.
    bool prepare(QString* error);
    // The -env:UserInstallation value of the folder.
    QString installationUrl() const;
    QString folder() const { return m_folder; }
    // False when another run held the kept profile and a throw-away one is used.
    bool persistent() const { return !m_temporary; }

    // "<user data folder>/libreoffice-profile".
    static QString standardFolder();

private:
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QTemporaryDir> m_temporary;
};

// The profile settings file with macros off and Calc's input line hidden
// (which the worker's spreadsheets need): these settings replace any earlier
// values of theirs; LibreOffice's other settings are kept. A file that is no
// settings file is replaced.
QByteArray withConverterSettings(const QByteArray& settingsFile);

}  // namespace veredan
