#include "shell/files/held_plan_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veredan {

namespace {

QString quotedFolderPath(const QString& path) {
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

// The path the system gives for the folder open as descriptor; "" for a
// folder removed since (the system marks it so) or none it can name.
QString openFolderPath(int descriptor) {
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(descriptor);
    char target[4096];
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    if (length <= 0 || size_t(length) >= sizeof target || target[0] != '/') return {};
    const QString path = QFile::decodeName(QByteArray(target, int(length)));
    return path.endsWith(QStringLiteral(" (deleted)")) ? QString() : path;
}

}  // namespace

void HeldPlanFolder::hold(const QString& file) {
    drop();
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    m_folder.reset(::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (m_folder.valid() && ::fstat(m_folder.get(), &info) == 0) m_identity = FileIdentity::of(info);
    else m_folder.reset();
}

void HeldPlanFolder::drop() {
    m_folder.reset();
    m_identity = {};
}

std::optional<FileIdentity> HeldPlanFolder::identity() const {
    // A folder removed since (none of its names left) holds nothing to keep the save to.
    struct stat info {};
    if (!m_folder.valid() || ::fstat(m_folder.get(), &info) != 0 || info.st_nlink == 0) return std::nullopt;
    return m_identity;
}

QString HeldPlanFolder::pathNow() const { return m_folder.valid() ? openFolderPath(m_folder.get()) : QString(); }

bool HeldPlanFolder::hasName(const QString& name) const {
    struct stat info {};
    return m_folder.valid() &&
           ::fstatat(m_folder.get(), QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

std::optional<MovedPlanFolder> PlanFolderMoved(const QString& file, const HeldPlanFolder& held) {
    const std::optional<FileIdentity> heldIdentity = held.identity();
    if (!heldIdentity) return std::nullopt;
    const QFileInfo plan(file);
    MovedPlanFolder moved;
    moved.folder = plan.absolutePath();
    struct stat there {};
    if (::stat(QFile::encodeName(moved.folder).constData(), &there) == 0) {
        if (S_ISDIR(there.st_mode) && FileIdentity::of(there) == *heldIdentity) return std::nullopt;
        moved.pathLeadsTo = QFileInfo(moved.folder).canonicalFilePath();
        if (moved.pathLeadsTo.isEmpty()) moved.pathLeadsTo = moved.folder;
    } else if (errno != ENOENT && errno != ENOTDIR) {
        return std::nullopt;
    }
    moved.heldNow = held.pathNow();
    if (!moved.heldNow.isEmpty() && held.hasName(plan.fileName()))
        moved.planNow = QDir(moved.heldNow).filePath(plan.fileName());
    return moved;
}

QString MovedPlanFolderMessage(const MovedPlanFolder& moved) {
    QString text = QStringLiteral("План не сохранен: папки, из которой он был открыт, больше нет по пути ") +
                   quotedFolderPath(moved.folder) +
                   QStringLiteral(" (ее переименовали или переместили, или поставили на ее место другую папку или "
                                  "ссылку).");
    if (moved.pathLeadsTo.isEmpty())
        text += QStringLiteral(" Этот путь теперь не ведет ни в какую папку.");
    else if (moved.pathLeadsTo == moved.folder)
        text += QStringLiteral(" Под этим именем теперь стоит другая папка.");
    else
        text += QStringLiteral(" Этот путь теперь ведет в другую папку: ") + quotedFolderPath(moved.pathLeadsTo) +
                QLatin1Char('.');
    if (!moved.planNow.isEmpty())
        text += QStringLiteral(" Открытый план теперь лежит в файле ") + quotedFolderPath(moved.planNow) +
                QLatin1Char('.');
    else if (!moved.heldNow.isEmpty())
        text += QStringLiteral(" Папка, из которой был открыт план, теперь ") + quotedFolderPath(moved.heldNow) +
                QStringLiteral(", но файла плана в ней нет.");
    else
        text += QStringLiteral(" Где теперь папка, из которой был открыт план, узнать не удалось.");
    text += QStringLiteral(" Ничего не записано. Сохраните план в нужную папку под нужным именем "
                           "(\"Сохранить как\").");
    return text;
}

}  // namespace veredan
