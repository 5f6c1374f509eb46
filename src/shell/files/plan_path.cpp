#include "shell/files/plan_path.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace veredan {

namespace {

struct FileNumber {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileNumber&) const = default;
};

// The file a path leads to, links followed; none when there is none.
std::optional<FileNumber> fileNumber(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
    return FileNumber{info.st_dev, info.st_ino};
}

QString cleanAbsolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

}  // namespace

QString RealPlanPath(const QString& path) {
    const QFileInfo plan(path);
    const QString real = plan.canonicalFilePath();
    if (!real.isEmpty()) return real;
    const QString folder = QFileInfo(plan.absolutePath()).canonicalFilePath();
    if (folder.isEmpty()) return cleanAbsolute(path);
    return folder.endsWith(QLatin1Char('/')) ? folder + plan.fileName() : folder + QLatin1Char('/') + plan.fileName();
}

bool SamePlanFile(const QString& first, const QString& second) {
    if (first.isEmpty() || second.isEmpty()) return false;
    if (cleanAbsolute(first) == cleanAbsolute(second)) return true;
    const std::optional<FileNumber> firstFile = fileNumber(first);
    const std::optional<FileNumber> secondFile = fileNumber(second);
    if (firstFile || secondFile) return firstFile == secondFile;
    // Neither is there yet: one name in one folder.
    const QFileInfo firstInfo(first), secondInfo(second);
    if (firstInfo.fileName() != secondInfo.fileName()) return false;
    const std::optional<FileNumber> firstFolder = fileNumber(firstInfo.absolutePath());
    return firstFolder && firstFolder == fileNumber(secondInfo.absolutePath());
}

}  // namespace veredan
