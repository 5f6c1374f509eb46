#pragma once

// The files a save of a plan in place leaves beside it when its editor ends
// (is killed) with the record ready: the record and both whole contents, for
// the tests of what the plan's next open makes of them.
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/file_identity.h"
#include "platform/files/rewrite_record.h"
#include "support/temp_home.h"

namespace veredan::testing {

inline RewriteRecord::Content RecordedContentOf(const QByteArray& bytes) {
    return {bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()};
}

// Writes the record of a save of the plan as it stands now (its identity),
// by the user named, of an editor of this computer that has ended, under the
// record's stem in the plan's folder, with both contents beside it; tail
// follows the record's ready part (the line that sets the save aside, or
// nothing).
inline void WriteEndedSave(const QString& plan, const QString& user, const QByteArray& stem,
                           const QByteArray& newContent, const QByteArray& oldContent,
                           const QByteArray& tail = QByteArray()) {
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(plan).constData(), &info), 0);
    RewriteRecord record;
    record.file = FileIdentity::of(info);
    record.fileName = QFile::encodeName(QFileInfo(plan).fileName());
    record.pid = 999999999;  // above any process number the system hands out
    record.uid = ::geteuid();
    record.host = QSysInfo::machineHostName();
    record.at = QDateTime::currentDateTimeUtc();
    record.user = user;
    const RewriteFiles files = RewriteFiles::of(QFile::encodeName(QFileInfo(plan).path()) + "/" + stem, record.file.inode);
    writeBytes(QFile::decodeName(files.newContent), newContent);
    writeBytes(QFile::decodeName(files.oldContent), oldContent);
    writeBytes(QFile::decodeName(files.record),
               RewriteRecordHead(record) +
                   RewriteRecordReadyPart(RecordedContentOf(newContent), RecordedContentOf(oldContent)) + tail);
}

}  // namespace veredan::testing
