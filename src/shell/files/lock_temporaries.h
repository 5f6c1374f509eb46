#pragma once

#include <QByteArray>

#include <functional>

// The temporary files the editors make beside a folder's lock files (a lock's
// text written aside before it is linked or renamed under the lock's name,
// the side file made whole before it is named, a side file moved aside to be
// removed): named ".~vrd.lock." and ten random letters, so that they are told
// from every other file of the folder, the temporaries of a save among them.
// An editor ended between making one and naming or removing it leaves it;
// its user's next editor that changes a lock of that folder removes it.
namespace veredan::lock_temporaries {

// Makes a new file under such a name in the folder (a path, "." for the
// folder a descriptor stands for): make(name) creates it and answers 0, or
// EEXIST when the name is taken (another is then tried), or the error that
// ends the tries. On success path holds the name made ("folder/.~vrd.lock.…");
// otherwise it is empty and the last error is answered.
int MakeIn(const QByteArray& folder, QByteArray& path, const std::function<int(const QByteArray&)>& make);

// Whether the name (without a folder) is one such a temporary has.
bool IsName(const QByteArray& name);

// Removes from the folder open as folder (a descriptor, O_PATH will do) the
// temporaries of this user that have not changed for longer than a lock file
// takes to be written (see kLockBeingWrittenSeconds): each looked at through
// a descriptor of its own, never through a link, and removed only as the
// regular file of this user that descriptor shows. Answers how many went.
int RemoveLeftIn(int folder);

}  // namespace veredan::lock_temporaries
