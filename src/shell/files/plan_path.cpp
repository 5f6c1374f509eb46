/*
 * Resolves and compares plan paths by what they lead to on disk, falling back to their text when
 * nothing is there yet. RealPlanPath gives one spelling for a plan, while SamePlanFile goes from
 * the cheap comparison of cleaned paths to file identities and then to folder identities.
 * LinkUnderName looks at the name itself instead.
 */
#include "shell/files/plan_path.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

#include "platform/files/file_identity.h"

namespace veredan {

namespace {

// The file a path leads to, links followed; none when there is none.
std::optional<FileIdentity> fileIdentity(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
    return FileIdentity::of(info);
}

// Works on the text alone, so it also serves paths that do not exist: in folder /home/u,
// "a/../plan.vrd" becomes "/home/u/plan.vrd".
QString cleanAbsolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

}  // namespace

QString RealPlanPath(const QString& path) {
    const QFileInfo plan(path);
    const QString real = plan.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, which sends a plan about to be
    // saved on to its folder.
    if (!real.isEmpty()) return real;
    const QString folder = QFileInfo(plan.absolutePath()).canonicalFilePath();
    if (folder.isEmpty()) return cleanAbsolute(path);
    // The root folder already ends with a slash; adding another would give "//plan.vrd".
    return folder.endsWith(QLatin1Char('/')) ? folder + plan.fileName() : folder + QLatin1Char('/') + plan.fileName();
}

bool SamePlanFile(const QString& first, const QString& second) {
    if (first.isEmpty() || second.isEmpty()) return false;
    if (cleanAbsolute(first) == cleanAbsolute(second)) return true;
    const std::optional<FileIdentity> firstFile = fileIdentity(first);
    const std::optional<FileIdentity> secondFile = fileIdentity(second);
    // When just one of the files exists, an empty optional is compared with a filled one, which
    // gives false.
    if (firstFile || secondFile) return firstFile == secondFile;
    // Neither is there yet: one name in one folder.
    const QFileInfo firstInfo(first), secondInfo(second);
    if (firstInfo.fileName() != secondInfo.fileName()) return false;
    const std::optional<FileIdentity> firstFolder = fileIdentity(firstInfo.absolutePath());
    // The first folder must exist: two missing folders would both give an empty optional and
    // compare as equal.
    return firstFolder && firstFolder == fileIdentity(secondInfo.absolutePath());
}

QString LinkUnderName(const QString& path) {
    const QFileInfo name(path);
    return name.isSymLink() ? name.symLinkTarget() : QString();
}

}  // namespace veredan
