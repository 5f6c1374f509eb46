#pragma once

#include <QString>

#include <optional>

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
    // Holds the folder of the file (a path resolved once already, see
    // RealPlanPath); none where it cannot be opened.
    void hold(const QString& file);
    void drop();

    // None where no folder is held, or the held one was removed since: the
    // plan it held is gone with it, and whoever removed it might empty it,
    // so a save goes where the path leads, as the save of a new plan does.
    std::optional<FileIdentity> identity() const;
    // The held folder's path now, as the system names it; "" where none is
    // held, the folder was removed, or the system cannot name it.
    QString pathNow() const;
    // Whether something stands under the name in the held folder.
    bool hasName(const QString& name) const;

private:
    UniqueDescriptor m_folder;
    FileIdentity m_identity;
};

// The folder of a plan's file, found at a save to be another folder than
// the one the plan was opened from.
struct MovedPlanFolder {
    QString folder;       // the plan's folder as the plan's path names it
    QString pathLeadsTo;  // the folder that path leads to now; "" where it leads to none
    QString heldNow;      // where the folder the plan was opened from lies now; "" where that cannot be told
    QString planNow;      // the plan's file in it, where a file of its name stands there; else ""
};

// Whether the folder of the plan's file (the path resolved when the plan was
// opened) leads to another folder than the held one now: what it leads to,
// and where the held folder lies. None where it is the held folder, none is
// held (see HeldPlanFolder::identity), or the path cannot be followed for
// another reason (the save then tells its own failure).
std::optional<MovedPlanFolder> PlanFolderMoved(const QString& file, const HeldPlanFolder& held);

// What the user is told where the save wrote nothing for that reason.
QString MovedPlanFolderMessage(const MovedPlanFolder& moved);

}  // namespace veredan
