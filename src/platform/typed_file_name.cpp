/*
 * Expands the home folder, resolves the name against the dialog's folder and cleans the path.
 */
#include "platform/typed_file_name.h"

#include <QDir>

namespace veredan {

QString typedFilePath(const QString& typed, const QString& folder, const QString& home) {
    if (typed.isEmpty()) return {};
    QString path = typed;
    // "~ann/x" is not expanded: it stays relative to the folder.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/"))) path.replace(0, 1, home);
    return QDir::cleanPath(QDir(folder).filePath(path));
}

}  // namespace veredan
