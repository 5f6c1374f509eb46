#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <vector>

#include "platform/files/file_replacement.h"
#include "platform/files/rewrite_record.h"
#include "platform/files/unique_descriptor.h"
#include "support/temp_home.h"

namespace veredan::testing {

// The system's calls of a write that is cut short in the rewrite of the file
// in place: a rename over the file is refused, as a folder with the sticky
// bit refuses it for another user's file, so the file is rewritten in place;
// and every file opened for rewriting takes half of the bytes written to it,
// then fails with EIO, so that neither the rewrite nor its undoing comes to
// its end.
class RewriteCutShort final : public FileCalls {
public:
    int rename(const QByteArray&, const QByteArray&) const override { return EPERM; }
    int openForRewriting(const QByteArray& path, int& descriptor) const override {
        const int error = FileCalls::openForRewriting(path, descriptor);
        if (error == 0) m_rewriting.push_back(descriptor);
        return error;
    }
    int writeAll(int descriptor, const char* data, qint64 size) const override {
        if (std::find(m_rewriting.begin(), m_rewriting.end(), descriptor) == m_rewriting.end())
            return FileCalls::writeAll(descriptor, data, size);
        FileCalls::writeAll(descriptor, data, size / 2);
        return EIO;
    }
    int close(int descriptor) const override {
        std::erase(m_rewriting, descriptor);
        return FileCalls::close(descriptor);
    }

private:
    mutable std::vector<int> m_rewriting;
};

// The file holding `before`, rewritten with `after` by the program's writer
// and cut short as RewriteCutShort cuts it: the file is left torn, holding
// neither, with the record of the rewrite ready and both contents whole
// beside it under hidden names, as a crash in the rewrite leaves them.
// `after` is to be longer than `before`: the undoing then leaves part of it.
inline void tearRewrite(const QString& path, const QByteArray& before, const QByteArray& after) {
    writeBytes(path, before);
    const FileReplacement torn = replaceFile(path, {after}, BackupOldFile::No, RewriteCutShort());
    ASSERT_FALSE(torn.ok());
    ASSERT_FALSE(torn.oldContentKeptIn.isEmpty()) << "the rewrite was undone, not torn";
    const QByteArray left = readBytes(path);
    ASSERT_NE(left, before);
    ASSERT_NE(left, after);
}

// The hidden files a rewrite of a file in place keeps beside it (its record
// and the contents), by name.
inline QStringList rewriteFilesBeside(const QString& path) {
    const QFileInfo file(path);
    return QDir(file.path()).entryList({QStringLiteral(".~vrd*")}, QDir::Files | QDir::Hidden, QDir::Name);
}

// A torn rewrite whose contents beside the file were damaged too: neither
// content is whole anywhere.
inline void tearRewriteBeyondRepair(const QString& path, const QByteArray& before, const QByteArray& after) {
    tearRewrite(path, before, after);
    const QString folder = QFileInfo(path).path() + QLatin1Char('/');
    for (const QString& name : rewriteFilesBeside(path)) {
        if (name.endsWith(QLatin1String(".new")) || name.endsWith(QLatin1String(".old")))
            writeBytes(folder + name, "damaged");
    }
}

// The lock a rewrite in place under way holds on the file, for as long as this lives.
class RewriteUnderWay {
public:
    explicit RewriteUnderWay(const QString& path)
        : m_file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)),
          m_lock(RewriteFileLock::forSaving(m_file.get(), systemFileCalls())) {}

private:
    UniqueDescriptor m_file;
    RewriteFileLock m_lock;
};

}  // namespace veredan::testing
