#pragma once

#include <QString>
#include <QTemporaryDir>

namespace veredan::testing {

// A throw-away program folder: sets VEREDAN_HOME (and the XDG config and data
// folders) to fresh temporary folders for the life of the object.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return m_home.path(); }
    QString file(const QString& relative) const { return m_home.filePath(relative); }

private:
    QTemporaryDir m_root;
    QTemporaryDir m_home;
    QByteArray m_oldHome, m_oldConfig, m_oldData;
};

// Writes bytes to a file, creating its folder.
void writeBytes(const QString& path, const QByteArray& bytes);
QByteArray readBytes(const QString& path);
// The names of the files in a folder, hidden ones too, sorted by name.
QStringList filesIn(const QString& folder);

// Where a test leaves pictures and files for a reviewer: <build>/artifacts/<name>.
QString artifactPath(const QString& name);

}  // namespace veredan::testing
