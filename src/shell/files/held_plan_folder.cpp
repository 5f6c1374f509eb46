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

HeldPlanFolder::Now HeldPlanFolder::now() const {
    Now now;
    if (!m_folder.valid()) return now;
    struct stat info {};
    now.folder = FileIdentity{};
    now.held = FileIdentity::of(m_held);
    if (m_stat(m_folder.get(), &info) != 0) return now;
    now.removed = info.st_nlink == 0;
    // The system's path for it: a removed one's leads nowhere, one in a file system detached since elsewhere.
    char target[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(m_folder.get());
    const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
    target[length > 0 ? length : 0] = '\0';
    struct stat there {};
    if (target[0] == '/' && ::stat(target, &there) == 0 && S_ISDIR(there.st_mode) &&
        FileIdentity::of(there) == FileIdentity::of(m_held))
        now.path = QFile::decodeName(target);
    if (!now.removed) {
        now.folder = FileIdentity::of(m_held);
    } else if (::lstat(QFile::encodeName(m_path).constData(), &there) == 0 && S_ISDIR(there.st_mode) &&
               there.st_uid == m_held.st_uid) {
        now.folder = FileIdentity::of(there);  // made again by its owner
    }
    return now;
}

std::optional<MovedPlanFolder> PlanFolderMoved(const QString& file, const HeldPlanFolder& held) {
    const HeldPlanFolder::Now now = held.now();
    if (!now.folder) return std::nullopt;
    const QFileInfo plan(file);
    MovedPlanFolder moved;
    moved.folder = plan.absolutePath();
    moved.heldNow = now.path;
    struct stat there {};
    bool otherFolder = false;  // a folder that is not the held one can be reached at its path
    if (::stat(QFile::encodeName(moved.folder).constData(), &there) == 0) {
        if (S_ISDIR(there.st_mode) && FileIdentity::of(there) == *now.folder) return std::nullopt;
        otherFolder = S_ISDIR(there.st_mode) && FileIdentity::of(there) != now.held;
        moved.pathLeadsTo = QFileInfo(moved.folder).canonicalFilePath();
        if (moved.pathLeadsTo.isEmpty()) moved.pathLeadsTo = moved.folder;
    } else if (errno != ENOENT && errno != ENOTDIR && !now.path.isEmpty()) {
        return std::nullopt;
    }
    // What the path leads to now tells it: a removed folder with another, or a link to one, in its place is told as
    // a renamed one; one that no path leads to (there still, or out of reach: a file system whose server went with
    // it answers no more), with another at its path, as detached; with none there, as gone.
    const bool lost = now.path.isEmpty();
    moved.gone = lost && !otherFolder;
    moved.detached = lost && otherFolder && !now.removed;
    const QString planThere = QDir(now.path).filePath(plan.fileName());
    if (!lost && ::lstat(QFile::encodeName(planThere).constData(), &there) == 0) moved.planNow = planThere;
    return moved;
}

QString MovedPlanFolderMessage(const MovedPlanFolder& moved) {
    const QString saveAs = QStringLiteral(" Ничего не записано. Сохраните план в нужную папку под нужным именем "
                                          "(\"Сохранить как\").");
    if (moved.detached)
        return QStringLiteral("План не сохранен: до папки, из которой он был открыт, по пути ") + QuotedPath(moved.folder) +
               QStringLiteral(" не добраться: диск, флешку или сетевую папку с ней, видимо, отключили, или по этому "
                              "пути теперь стоит другая папка.") +
               saveAs;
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
