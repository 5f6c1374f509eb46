#include "shell/files/held_plan_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/files/plan_lock_messages.h"

namespace veredan {

void HeldPlanFolder::hold(const QString& file) {
    m_path = QFileInfo(file).absolutePath();
    m_folder.reset(::open(QFile::encodeName(m_path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!m_folder.valid() || m_stat(m_folder.get(), &m_held) != 0) m_folder.reset();
}

void HeldPlanFolder::drop() { m_folder.reset(); }

std::optional<FileIdentity> HeldPlanFolder::identity() const {
    if (!m_folder.valid()) return std::nullopt;
    struct stat info {};
    if (m_stat(m_folder.get(), &info) != 0) return FileIdentity{};
    if (info.st_nlink > 0) return FileIdentity::of(m_held);
    const bool madeAgain = ::lstat(QFile::encodeName(m_path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
                           info.st_uid == m_held.st_uid;
    return madeAgain ? FileIdentity::of(info) : FileIdentity{};
}

bool HeldPlanFolder::removed() const {
    struct stat info {};
    return m_folder.valid() && m_stat(m_folder.get(), &info) == 0 && info.st_nlink == 0;
}

QString HeldPlanFolder::pathNow() const {
    struct stat there {};
    if (!m_folder.valid() || m_stat(m_folder.get(), &there) != 0) return {};
    // The system's path for it: a removed one's leads nowhere, one in a file system detached since elsewhere.
    char target[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(m_folder.get());
    const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
    target[length > 0 ? length : 0] = '\0';
    const bool leadsThere = target[0] == '/' && ::stat(target, &there) == 0 && S_ISDIR(there.st_mode) &&
                            FileIdentity::of(there) == FileIdentity::of(m_held);
    return leadsThere ? QFile::decodeName(target) : QString();
}

bool HeldPlanFolder::hasName(const QString& name) const {
    struct stat info {};
    return m_folder.valid() &&
           ::fstatat(m_folder.get(), QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

std::optional<MovedPlanFolder> PlanFolderMoved(const QString& file, const HeldPlanFolder& held) {
    const std::optional<FileIdentity> folder = held.identity();
    if (!folder) return std::nullopt;
    const QFileInfo plan(file);
    MovedPlanFolder moved;
    moved.folder = plan.absolutePath();
    moved.heldNow = held.pathNow();
    struct stat there {};
    if (::stat(QFile::encodeName(moved.folder).constData(), &there) == 0) {
        if (S_ISDIR(there.st_mode) && FileIdentity::of(there) == *folder) return std::nullopt;
        moved.pathLeadsTo = QFileInfo(moved.folder).canonicalFilePath();
        if (moved.pathLeadsTo.isEmpty()) moved.pathLeadsTo = moved.folder;
    } else if (errno != ENOENT && errno != ENOTDIR && !moved.heldNow.isEmpty()) {
        return std::nullopt;
    }
    // A removed folder with another, or a link, in its place is told as a renamed one.
    moved.gone = moved.heldNow.isEmpty() && (moved.pathLeadsTo.isEmpty() || !held.removed());
    if (!moved.heldNow.isEmpty() && held.hasName(plan.fileName()))
        moved.planNow = QDir(moved.heldNow).filePath(plan.fileName());
    return moved;
}

QString MovedPlanFolderMessage(const MovedPlanFolder& moved) {
    const QString saveAs = QStringLiteral(" Ничего не записано. Сохраните план в нужную папку под нужным именем "
                                          "(\"Сохранить как\").");
    QString text = QStringLiteral("План не сохранен: папки, из которой он был открыт, ");
    if (moved.gone)
        return text + QuotedPath(moved.folder) + QStringLiteral(", больше нет или до нее не добраться (ее удалили, или "
                                                                "отключили диск, флешку или сетевую папку с ней).") +
               saveAs;
    text += QStringLiteral("больше нет по пути ") + QuotedPath(moved.folder) +
            QStringLiteral(" (ее переименовали или переместили, или поставили на ее место другую папку или ссылку).");
    if (moved.pathLeadsTo.isEmpty())
        text += QStringLiteral(" Этот путь теперь не ведет ни в какую папку.");
    else if (moved.pathLeadsTo == moved.folder)
        text += QStringLiteral(" Под этим именем теперь стоит другая папка.");
    else
        text += QStringLiteral(" Этот путь теперь ведет в другую папку: ") + QuotedPath(moved.pathLeadsTo) +
                QLatin1Char('.');
    if (!moved.planNow.isEmpty())
        text += QStringLiteral(" Открытый план теперь лежит в файле ") + QuotedPath(moved.planNow) +
                QLatin1Char('.');
    else if (!moved.heldNow.isEmpty())
        text += QStringLiteral(" Папка, из которой был открыт план, теперь ") + QuotedPath(moved.heldNow) +
                QStringLiteral(", но файла плана в ней нет.");
    else
        text += QStringLiteral(" Где теперь папка, из которой был открыт план, узнать не удалось.");
    return text + saveAs;
}

}  // namespace veredan
