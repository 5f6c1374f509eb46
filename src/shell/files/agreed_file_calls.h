#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <optional>

#include "platform/files/file_identity.h"
#include "shell/files/forwarding_file_calls.h"
#include "shell/files/plan_lock.h"

namespace veredan {

// The system calls a save of a plan makes, as the given ones make them, with
// two changes. The path given is the plan's file as the window resolved it
// when it opened the plan (or last saved it), and the save works on the file
// under that very name in that folder: a symbolic link put under the name
// since is never followed (see FileCalls::fileAtPath), nor replaced by the
// save, which then writes nothing (linkUnderName() tells so).
//
// And for the moment the save holds the exclusive lock of the file it is to
// replace: that file must still be the one the user agreed to replace (its
// stamp as the user last saw it asked about, or not asked about since it had
// not changed). Another save that landed while this one waited for its turn
// is thus never written over unasked: the lock is let go at once and the save
// answers, as after a wait that ran out, that the file is busy, writing
// nothing; changedWhileWaiting() then tells the caller to ask the user again.
// Every other call, and a lock of any other file, is the given calls' own.
//
// Given the folder the window holds for the plan (see HeldPlanFolder), the
// save works only in that folder: where the path now leads to another one
// (the folder renamed, moved or replaced by a link since it was checked, or
// as the save opened it), it opens, writes and removes nothing there (see
// FileCalls::checkFolder).
//
// Given the plan's rights (the user agreed to replace another's file under
// the plan's name), the save's new file takes those rather than the replaced
// file's, and never writes over that file in place (see
// FileCalls::rightsInPlaceOfFile).
class AgreedFileCalls final : public ForwardingFileCalls {
public:
    AgreedFileCalls(const FileCalls& calls, const QString& path, const PlanFileStamp& agreed,
                    std::optional<FileIdentity> folder = std::nullopt,
                    std::optional<FileRights> planRights = std::nullopt);

    bool changedWhileWaiting() const { return m_changed.load(); }
    bool linkUnderName() const { return m_linkUnderName.load(); }

    int lockFile(int descriptor, int operation, const LockWait& wait) const override;
    int rename(const QByteArray& from, const QByteArray& to) const override;
    QString fileAtPath(const QString& path) const override;
    int checkFolder(int folder) const override;
    std::optional<FileRights> rightsInPlaceOfFile() const override;

private:
    // Whether the name is the plan's own in its folder (however it is reached) and a link stands there now.
    bool linkAtPlanName(const QByteArray& name) const;

    QByteArray m_path;
    PlanFileStamp m_agreed;
    std::optional<FileIdentity> m_folder;
    std::optional<FileRights> m_planRights;
    // Set off the window's thread, where the save writes; read once it has ended.
    mutable std::atomic<bool> m_changed{false};
    mutable std::atomic<bool> m_linkUnderName{false};
};

}  // namespace veredan
