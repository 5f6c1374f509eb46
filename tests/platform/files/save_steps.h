#pragma once

// The steps of a save of a file, and the system's calls of a save that runs
// something at one of them, for the tests of what meets a save at each step.
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <functional>
#include <utility>
#include <vector>

#include "platform/files/file_replacement.h"

namespace veredan::testing {

// The steps of a save at which a test places something.
enum class Step {
    Locked,               // the file's lock taken, the look for a rewrite cut short not yet made
    NewWritten,           // the new content written and synced beside the file
    OldCopied,            // the copy of the old content synced beside it (a rewrite in place)
    MidRewrite,           // half of the new content written over the file (a rewrite in place)
    BeforeRecordRemoved,  // the rewrite done, its record not yet removed
    OldWaiting,           // the old content under its waiting name, the new file not yet renamed (a save by rename)
    Renamed,              // the new file renamed over the file, its backup not yet placed (a save by rename)
};

inline const char* stepName(Step step) {
    switch (step) {
    case Step::Locked: return "locked";
    case Step::NewWritten: return "new content written";
    case Step::OldCopied: return "old content copied";
    case Step::MidRewrite: return "mid-rewrite";
    case Step::BeforeRecordRemoved: return "before the record's removal";
    case Step::OldWaiting: return "old content waiting";
    case Step::Renamed: return "renamed";
    }
    return "";
}

inline const std::vector<Step> kStepsOfARewrite = {Step::Locked, Step::NewWritten, Step::OldCopied, Step::MidRewrite,
                                         Step::BeforeRecordRemoved};
// Up to the rename: what meets the save there may still stop it.
inline const std::vector<Step> kStepsOfARename = {Step::Locked, Step::NewWritten};
inline const std::vector<Step> kStepsOfARenameToItsEnd = {Step::Locked, Step::NewWritten, Step::OldWaiting,
                                                          Step::Renamed};

// The system's calls of a save that runs `at` once, as it reaches the step.
// With inPlace a rename over the file is refused, as a folder with the
// sticky bit refuses it for another user's file, so the file is rewritten
// in place.
class SaveReachingStep final : public FileCalls {
public:
    SaveReachingStep(Step step, bool inPlace, const QString& file, std::function<void()> at)
        : m_step(step), m_inPlace(inPlace), m_file(QFileInfo(file).fileName()), m_at(std::move(at)) {}

    int lockFile(int descriptor, int operation, const LockWait& wait) const override {
        const int error = FileCalls::lockFile(descriptor, operation, wait);
        if (error == 0) reach(Step::Locked);
        return error;
    }
    int sync(int descriptor) const override {
        const int error = FileCalls::sync(descriptor);
        ++m_syncs;
        if (m_syncs == 1) reach(Step::NewWritten);
        if (m_syncs == 2) reach(Step::OldCopied);
        return error;
    }
    int openForRewriting(const QByteArray& path, int& descriptor) const override {
        const int error = FileCalls::openForRewriting(path, descriptor);
        if (error == 0 && m_rewriting < 0) m_rewriting = descriptor;
        return error;
    }
    int writeAll(int descriptor, const char* data, qint64 size) const override {
        if (descriptor != m_rewriting || m_reached) return FileCalls::writeAll(descriptor, data, size);
        if (const int error = FileCalls::writeAll(descriptor, data, size / 2); error != 0) return error;
        reach(Step::MidRewrite);
        return FileCalls::writeAll(descriptor, data + size / 2, size - size / 2);
    }
    int remove(const QByteArray& path) const override {
        if (path.endsWith(".rewrite")) reach(Step::BeforeRecordRemoved);
        return FileCalls::remove(path);
    }
    int rename(const QByteArray& from, const QByteArray& to) const override {
        const bool overTheFile = QFileInfo(QFile::decodeName(to)).fileName() == m_file;
        if (m_inPlace && overTheFile) return EPERM;
        const int error = FileCalls::rename(from, to);
        const QString named = QFileInfo(QFile::decodeName(to)).fileName();
        if (error == 0 && named.startsWith(QLatin1String(".~vrd")) && named.endsWith(QLatin1String(".bak")))
            reach(Step::OldWaiting);
        if (error == 0 && overTheFile) reach(Step::Renamed);
        return error;
    }
    // As a file system without hard links answers: the old content is copied.
    int link(const QByteArray& existing, const QByteArray& newName) const override {
        return m_linksRefused ? EPERM : FileCalls::link(existing, newName);
    }
    void refuseLinks() { m_linksRefused = true; }
    bool reached() const { return m_reached; }
    // The save's extended-attribute calls are these (a file system without access lists, say), not the system's.
    void useAttributeCalls(const ExtendedAttributeCalls& calls) { m_attributes = &calls; }
    const ExtendedAttributeCalls& attributeCalls() const override {
        return m_attributes ? *m_attributes : FileCalls::attributeCalls();
    }

private:
    void reach(Step step) const {
        if (step != m_step || m_reached) return;
        m_reached = true;
        m_at();
    }
    Step m_step;
    bool m_inPlace;
    QString m_file;
    std::function<void()> m_at;
    mutable int m_syncs = 0;
    mutable int m_rewriting = -1;
    mutable bool m_reached = false;
    bool m_linksRefused = false;
    const ExtendedAttributeCalls* m_attributes = nullptr;
};

}  // namespace veredan::testing
