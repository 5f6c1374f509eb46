// The folder a plan was opened from, held by the window, and what a save of
// the plan does with each thing that may have become of it: written only
// into that folder, or into a real folder of its owner made again in its
// place; refused with a box that says what became of it, nothing written
// anywhere else.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/file_replacement.h"
#include "shell/files/agreed_file_calls.h"
#include "shell/files/held_plan_folder.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// A share holding the plan's folder with its plan, and a folder of another user's beside it.
struct Share {
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("Планы"));
    const QString plan = folder + QStringLiteral("/План.vrd");
    const QString aside = root.filePath(QStringLiteral("Планы прежние"));
    const QString others = root.filePath(QStringLiteral("чужая"));

    Share() {
        QDir(root.path()).mkdir(QStringLiteral("Планы"));
        QDir(root.path()).mkdir(QStringLiteral("чужая"));
        writeBytes(plan, "opened plan");
    }
    void removeFolder() const {
        QFile::remove(plan);
        QDir(root.path()).rmdir(QStringLiteral("Планы"));
    }
};

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

struct WhatBecameOfIt {
    const char* what;
    // Done to the folder after the open: false where the row cannot be made here (only root acts as another user).
    std::function<bool(const Share&, bool& fileSystemGone)> make;
    // In the box; none: the save writes under the plan's path, into the folder given.
    std::function<QStringList(const Share&)> told;
    // From the open on, the held folder is one that no path leads to (its file system detached since, as a stick
    // pulled): its device is another than the one the plan's path reaches.
    bool detached = false;
};

TEST(HeldPlanFolder, TheSaveWritesOnlyIntoTheOpenedFolderOrItsOwnersRealFolderMadeAgain) {
    const auto nothing = [](const Share&) { return QStringList(); };
    const auto shown = [](const QString& path) { return '"' + QDir::toNativeSeparators(path) + '"'; };
    const auto gone = [&](const Share& share) {
        return QStringList{"папки, из которой он был открыт, " + shown(share.folder) + ", больше нет", "Сохранить как"};
    };
    // Out of reach at its path, another folder there: pulled or another put there, never said to be plugged back.
    const auto outOfReachAtPath = [&](const Share& share) {
        return QStringList{"до папки, из которой он был открыт, по пути " + shown(share.folder) +
                               " не добраться: диск, флешку или сетевую папку с ней, видимо, отключили, или по этому "
                               "пути теперь стоит другая папка.",
                           "Сохранить как"};
    };
    const WhatBecameOfIt cases[] = {
        {"left as it was", [](const Share&, bool&) { return true; }, nothing},
        {"renamed", [](const Share& share, bool&) { return QDir().rename(share.folder, share.aside); },
         [&](const Share& share) {
             return QStringList{"переименовали или переместили", "не ведет ни в какую папку",
                                "лежит в файле " + shown(share.aside + QStringLiteral("/План.vrd"))};
         }},
        {"removed",
         [](const Share& share, bool&) {
             share.removeFolder();
             return true;
         },
         gone},
        {"removed and made again, a real folder of its owner",
         [](const Share& share, bool&) {
             share.removeFolder();
             return QDir().mkdir(share.folder);
         },
         nothing},
        {"removed, a link to another folder in its place",
         [](const Share& share, bool&) {
             share.removeFolder();
             return QFile::link(share.others, share.folder);
         },
         [&](const Share& share) {
             return QStringList{"ведет в другую папку: " + shown(share.others), "узнать не удалось"};
         }},
        {"removed, another user's folder in its place",
         [](const Share& share, bool&) {
             share.removeFolder();
             return QDir().mkdir(share.folder) && ::chown(QFile::encodeName(share.folder).constData(), 61007, 61007) == 0;
         },
         [](const Share&) { return QStringList{"теперь стоит другая папка"}; }},
        {"its file system gone (the held folder cannot be looked at)",
         [](const Share&, bool& fileSystemGone) { return fileSystemGone = true; }, gone},
        {"its file system gone, nothing at its path",
         [](const Share& share, bool& fileSystemGone) {
             share.removeFolder();
             return fileSystemGone = true;
         },
         gone},
        {"its file system gone, a file at its path",
         [](const Share& share, bool& fileSystemGone) {
             share.removeFolder();
             writeBytes(share.folder, "a file");
             return fileSystemGone = true;
         },
         gone},
        // The system names a removed folder's path "<path> (deleted)": a folder of that name is not the held one.
        {"removed, a folder named as the system names a removed one made beside it",
         [](const Share& share, bool&) {
             share.removeFolder();
             const QString named = share.folder + QStringLiteral(" (deleted)");
             if (!QDir().mkdir(named)) return false;
             writeBytes(named + QStringLiteral("/План.vrd"), "not the plan");
             return true;
         },
         gone},
        {"its disk detached, another plugged in at its path", [](const Share&, bool&) { return true; },
         outOfReachAtPath, true},
        // A stick whose file system's server went with it (as FUSE's does): the held folder answers no more, and the
        // folder at its path, the same number on another device, is not the one held.
        {"its stick pulled and plugged back at its path, the held folder out of reach",
         [](const Share&, bool& fileSystemGone) { return fileSystemGone = true; }, outOfReachAtPath, true},
        // Nothing plugged back: the empty folder it was mounted at stands at its path, as another stick would.
        {"its stick pulled, the bare folder it was plugged in at left at its path, the held folder out of reach",
         [](const Share& share, bool& fileSystemGone) {
             share.removeFolder();
             return QDir().mkdir(share.folder) && (fileSystemGone = true);
         },
         outOfReachAtPath},
    };
    for (const WhatBecameOfIt& c : cases) {
        SCOPED_TRACE(c.what);
        Share share;
        bool fileSystemGone = false;
        HeldPlanFolder held([&](int folder, struct stat* info) {
            if (fileSystemGone) {
                errno = ENOTCONN;
                return -1;
            }
            const int answer = ::fstat(folder, info);
            if (c.detached) info->st_dev += 1;
            return answer;
        });
        held.hold(share.plan);
        if (!c.make(share, fileSystemGone)) {
            EXPECT_NE(::geteuid(), 0u) << "only a row that needs root may be left out";
            continue;
        }
        const QStringList told = c.told(share);
        const QStringList othersBefore = entriesOf(share.others);
        const QStringList atPathBefore = entriesOf(share.folder);

        // As the save command does: the folder checked, then the plan written by the calls that keep to it.
        const std::optional<MovedPlanFolder> moved = PlanFolderMoved(share.plan, held);
        const AgreedFileCalls calls(systemFileCalls(), share.plan, PlanFileStamp::of(share.plan), held.now().folder);
        const FileReplacement written = replaceFile(share.plan, {QByteArray("saved")}, BackupOldFile::No, calls);

        EXPECT_EQ(moved.has_value(), !told.isEmpty());
        EXPECT_EQ(written.ok(), told.isEmpty()) << written.error.toStdString();
        EXPECT_EQ(entriesOf(share.others), othersBefore);
        if (told.isEmpty()) {
            EXPECT_EQ(readBytes(share.plan), QByteArray("saved"));
            continue;
        }
        const QString box = moved ? MovedPlanFolderMessage(*moved) : QString();
        EXPECT_TRUE(box.startsWith(QStringLiteral("План не сохранен"))) << box.toStdString();
        for (const QString& part : told) EXPECT_TRUE(box.contains(part)) << box.toStdString();
        EXPECT_EQ(box.contains(QStringLiteral("больше нет или до нее не добраться")), told == gone(share))
            << box.toStdString();
        EXPECT_NE(readBytes(share.plan), QByteArray("saved"));
        if (QFileInfo::exists(share.aside)) {
            EXPECT_EQ(entriesOf(share.aside), QStringList{QStringLiteral("План.vrd")});
        }
        EXPECT_EQ(entriesOf(share.folder), atPathBefore) << "nothing written where the path leads now";
        EXPECT_FALSE(box.contains(QStringLiteral("подключили"))) << box.toStdString();
    }
}

}  // namespace
}  // namespace veredan::testing
