#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <sys/stat.h>

#include "platform/files/file_identity.h"
#include "platform/files/unique_descriptor.h"

namespace veredan {

// The folder a plan was opened from (or first saved into), held open while
// the window has the plan: the folder its saves write into. Whatever is done
// to the folder's path since (the folder renamed or moved, another folder or
// a link put under its name), the descriptor still reaches the folder the
// plan came from, and its identity tells it from any other.
class HeldPlanFolder {
public:
    // How the held folder is looked at: fstat(), or a test's (a file system gone fails it).
    using FolderStat = std::function<int(int descriptor, struct stat* info)>;
    explicit HeldPlanFolder(const FolderStat& folderStat = ::fstat) : m_stat(folderStat) {}

    // Holds the folder of the file (a path resolved once already, see
    // RealPlanPath); none where it cannot be opened.
    void hold(const QString& file);

    // Where the held folder stands now: the one look every use of it takes.
    struct Now {
        // The folder the plan's save may write in: none where none is held
        // (as a new plan's, it goes where its path leads); the held folder
        // while it has a name; where it was removed, a real folder (no link)
        // of its owner made again under its path; else an identity no folder
        // has (nothing written).
        std::optional<FileIdentity> folder;
        bool removed = false;  // none of its names left
        // Its path now, as the system names it, where that leads to it; ""
        // where it was removed, or no path leads to it (its file system
        // detached since, or out of reach).
        QString path;
        // Which folder it is, as it was held: known even where it is out of
        // reach now (nothing the path leads to then is taken for it).
        FileIdentity held;
    };
    Now now() const;

private:
    FolderStat m_stat;
    UniqueDescriptor m_folder;
    struct stat m_held {};  // the folder as it was held
    QString m_path;         // and its path then
};

// The folder of a plan's file, found at a save to be another folder than
// the one the plan was opened from.
struct MovedPlanFolder {
    QString folder;       // the plan's folder as the plan's path names it
    QString pathLeadsTo;  // the folder that path leads to now; "" where it leads to none
    QString heldNow;      // where the folder the plan was opened from lies now; "" where that cannot be told
    QString planNow;      // the plan's file in it, where a file of its name stands there; else ""
    // That folder lies nowhere known (removed, or out of reach), and its path
    // leads to no other folder: to nothing, to no folder, or to none that can
    // be reached.
    bool gone = false;
    // That folder is there or out of reach, no path leading to it (its disk,
    // stick or share detached, or its file system's server gone with it),
    // and another folder stands at its path: another disk plugged in there,
    // the same one plugged back (whatever its number on its disk), or the
    // empty folder it was plugged in at, left bare. Which of them cannot be
    // told, so none is named.
    bool detached = false;
};

// Whether the folder of the plan's file (resolved at the open) leads to another
// folder than the one its save may write in (HeldPlanFolder::Now::folder): what
// it leads to, and where the held folder lies. None where it is that one, none
// is held, or the held one is in reach and the path fails (the save tells why).
std::optional<MovedPlanFolder> PlanFolderMoved(const QString& file, const HeldPlanFolder& held);

// What the user is told where the save wrote nothing for that reason.
QString MovedPlanFolderMessage(const MovedPlanFolder& moved);

}  // namespace veredan
