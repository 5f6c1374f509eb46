/*
 * Defines how a rewrite is written down beside its file: the text of its record, the names of its
 * record and contents, and the lock held on the file meanwhile. The record grows by appending: a
 * five-line head, then the ready part with both contents, then lines on undoing and closing. The
 * parser reads lines by position, so writers and parser must change together. Names come from
 * seeds built on the file's inode, so that a look can compute them without listing the folder, or
 * from a random stem where a listing can find them.
 */
#include "platform/files/rewrite_record.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/file_replacement.h"
#include "platform/files/lock_wait.h"
#include "platform/files/temporary_names.h"

namespace veredan {

namespace {

// Compared whole by the parser: a record with any other first line is refused.
const QByteArray kFirstLine("veredan rewrite 2");
// The pattern in ofRecord spells this suffix out itself, so the two must stay alike.
constexpr char kRecordSuffix[] = ".rewrite";
constexpr char kNewSuffix[] = ".new";
constexpr char kOldSuffix[] = ".old";
// Rewrites of one file whose records a look reaches by name: room for the
// records one file keeps at once (one under way, and those of other users
// left marked for them to remove).
constexpr int kReachableRewrites = 4;

// Only ENOENT counts as free. A dangling link is something, as lstat does not follow it, and a
// name that cannot be examined is taken as occupied.
bool nothingUnder(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) != 0 && errno == ENOENT;
}

// A number written by us: digits only, no sign, no blanks.
std::optional<qint64> numberOf(const QByteArray& text) {
    // The length check alone does not prevent overflow: 9223372036854775808 has 19 digits and
    // passes it, but toLongLong then reports failure.
    if (text.isEmpty() || text.size() > 20 || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// "<key> <fields...>": the fields after the key, none when the line has another key.
std::optional<QList<QByteArray>> fieldsOf(const QByteArray& line, const char* key, qsizetype count) {
    // Splitting keeps empty fields, so a doubled space makes one field too many and the line is
    // refused.
    QList<QByteArray> fields = line.split(' ');
    if (fields.size() != count + 1 || fields.constFirst() != key) return std::nullopt;
    fields.removeFirst();
    return fields;
}

// A file's name as the record spells it: lowercase hexadecimal of a name
// that a folder can hold (no slash, no NUL, not "." or "..").
std::optional<QByteArray> nameOf(const QByteArray& hex) {
    // Two digits for each byte, 1 to 255 bytes; hexadecimal lets a name hold spaces or line breaks
    // without disturbing the record's lines.
    static const QRegularExpression lowerHex(QStringLiteral("^(?:[0-9a-f]{2}){1,255}$"));
    if (!lowerHex.match(QString::fromLatin1(hex)).hasMatch()) return std::nullopt;
    const QByteArray name = QByteArray::fromHex(hex);
    if (name.contains('/') || name.contains('\0') || name == "." || name == "..") return std::nullopt;
    return name;
}

QByteArray hexOf(quint64 number) { return QByteArray::number(number, 16); }

// The files of a rewrite under the stem, its record named after the file (see ofRecord).
RewriteFiles filesOf(const QByteArray& stem, const QByteArray& named, ino_t inode) {
    // Stem ".~vrdAbCdEf0123" with named "ff" gives ".~vrdAbCdEf0123.ff.rewrite",
    // ".~vrdAbCdEf0123.new" and ".~vrdAbCdEf0123.old".
    return {stem + '.' + named + kRecordSuffix, stem + kNewSuffix, stem + kOldSuffix, inode};
}

// The files of rewrites under the stems the seed gives (TemporaryNameOf), one for each rewrite reached.
std::vector<RewriteFiles> reachableBy(const QByteArray& seed, const QByteArray& named, ino_t inode) {
    std::vector<RewriteFiles> reachable;
    // The seed "rewrite ff" is tried as "rewrite ff 0" to "rewrite ff 3"; the same seed must be
    // spelled the same by whoever makes and whoever seeks a record.
    for (int which = 0; which < kReachableRewrites; ++which)
        reachable.push_back(filesOf(TemporaryNameOf(seed + ' ' + QByteArray::number(which)), named, inode));
    return reachable;
}

// A line break inside a value would start a new line and shift those the parser finds by position.
QString withoutLineBreaks(QString text) {
    return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
}

}  // namespace

QByteArray RewriteRecordHead(const RewriteRecord& record) {
    QByteArray text = kFirstLine + '\n';
    text += "file " + QByteArray::number(quint64(record.file.device)) + ' ' +
            QByteArray::number(quint64(record.file.inode)) + ' ' + record.fileName.toHex() + '\n';
    // The "by" line is split at spaces into exactly four fields, so an unknown start is written as
    // "-" and spaces in the host become underscores. The user's name may keep its spaces, as it is
    // the whole rest of its own line.
    text += "by " + QByteArray::number(record.pid) + ' ' +
            (record.startTicks ? QByteArray::number(*record.startTicks) : QByteArray("-")) + ' ' +
            QByteArray::number(quint64(record.uid)) + ' ' +
            withoutLineBreaks(record.host).replace(QLatin1Char(' '), QLatin1Char('_')).toUtf8() + '\n';
    text += "at " + record.at.toUTC().toString(Qt::ISODate).toLatin1() + '\n';
    text += "user " + withoutLineBreaks(record.user).toUtf8() + '\n';
    return text;
}

QByteArray ContentLine(const char* key, const RewriteRecord::Content& content) {
    // The parentheses make a QByteArray first; key + ' ' alone would be pointer arithmetic on the
    // key.
    return key + (' ' + QByteArray::number(content.size)) + ' ' + content.sha256 + '\n';
}

std::optional<RewriteRecord::Content> ContentOfLine(const QByteArray& line, const char* key) {
    static const QRegularExpression sha256(QStringLiteral("^[0-9a-f]{64}$"));
    const auto fields = fieldsOf(line, key, 2);
    if (!fields) return std::nullopt;
    const auto size = numberOf((*fields)[0]);
    if (!size || !sha256.match(QString::fromLatin1((*fields)[1])).hasMatch()) return std::nullopt;
    return RewriteRecord::Content{*size, (*fields)[1]};
}

// One field that is no number refuses the whole line, so a caller gets exactly count numbers or
// none.
std::optional<QList<qint64>> NumbersOfLine(const QByteArray& line, const char* key, qsizetype count) {
    const auto fields = fieldsOf(line, key, count);
    if (!fields) return std::nullopt;
    QList<qint64> numbers;
    for (const QByteArray& field : *fields) {
        const auto value = numberOf(field);
        if (!value) return std::nullopt;
        numbers.push_back(*value);
    }
    return numbers;
}

// "ready" comes last, as the parser takes the two contents only once that line stands whole.
QByteArray RewriteRecordReadyPart(const RewriteRecord::Content& newContent, const RewriteRecord::Content& oldContent) {
    return ContentLine("new", newContent) + ContentLine("old", oldContent) + "ready\n";
}

// Refuses a record whose head is damaged, but accepts a whole head with no usable ready part: such
// a record comes back without contents, which tells a rewrite that had not got that far.
std::optional<RewriteRecord> ParseRewriteRecord(const QByteArray& text) {
    if (text.size() > kMaxRewriteRecordBytes) return std::nullopt;
    // Only whole lines count: a line without its end was being written.
    QList<QByteArray> lines = text.split('\n');
    // Drops what follows the last line end: an empty piece where the text is whole, or a part line
    // such as "rea", so that it is not taken for a word.
    lines.removeLast();
    if (lines.size() < 5 || lines[0] != kFirstLine) return std::nullopt;
    RewriteRecord record;
    const auto file = fieldsOf(lines[1], "file", 3);
    const auto by = fieldsOf(lines[2], "by", 4);
    if (!file || !by || !lines[3].startsWith("at ") || !lines[4].startsWith("user ")) return std::nullopt;
    const auto device = numberOf((*file)[0]);
    const auto inode = numberOf((*file)[1]);
    const std::optional<QByteArray> fileName = nameOf((*file)[2]);
    const auto pid = numberOf((*by)[0]);
    const auto ticks = numberOf((*by)[1]);
    const auto uid = numberOf((*by)[2]);
    // A missing start is accepted only when spelled "-"; other text that is no number refuses the
    // record.
    if (!device || !inode || !fileName || !pid || *pid <= 0 || !uid || (!ticks && (*by)[1] != "-") || (*by)[3].isEmpty())
        return std::nullopt;
    record.file = {dev_t(*device), ino_t(*inode)};
    record.fileName = *fileName;
    record.pid = *pid;
    record.startTicks = ticks;
    record.uid = uid_t(*uid);
    record.host = QString::fromUtf8((*by)[3]);
    record.at = QDateTime::fromString(QString::fromLatin1(lines[3].mid(3)), Qt::ISODate);
    record.user = QString::fromUtf8(lines[4].mid(5));
    // Five head lines, two contents and "ready" make eight, so "ready" stands at index 7.
    if (lines.size() >= 8 && lines[7] == "ready") {
        record.newContent = ContentOfLine(lines[5], "new");
        record.oldContent = ContentOfLine(lines[6], "old");
        // The contents count as a pair: if one line is bad, the other is dropped too.
        if (!record.ready()) {
            record.newContent.reset();
            record.oldContent.reset();
        }
        // After the ready part: "undo" where the rewrite began its undoing, then how the record was closed.
        for (qsizetype i = 8; record.ready() && i < lines.size() && record.closed == RewriteRecord::Closed::No; ++i) {
            // "undo" counts only directly after "ready". The first "done" or "aside" ends the
            // loop, so "done" followed by "aside" stays Done, and an unknown line ends the
            // reading.
            if (lines[i] == "undo" && i == 8) record.undoBegun = true;
            else if (lines[i] == "done") record.closed = RewriteRecord::Closed::Done;
            else if (lines[i] == "aside") record.closed = RewriteRecord::Closed::SetAside;
            else break;
        }
    }
    return record;
}

RewriteFiles RewriteFiles::of(const QByteArray& stem, ino_t inode) {
    return filesOf(stem, hexOf(inode), inode);
}

std::vector<RewriteFiles> RewriteFiles::reachableOf(ino_t inode) {
    return reachableBy("rewrite " + hexOf(inode), hexOf(inode), inode);
}

std::vector<RewriteFiles> RewriteFiles::reachableByNameOf(ino_t inode, const QByteArray& name) {
    return reachableBy("rewrite " + hexOf(inode) + ' ' + name.toHex(), hexOf(inode), inode);
}

std::vector<RewriteFiles> RewriteFiles::formerlyReachableOf(const FileIdentity& file) {
    const QByteArray identity = hexOf(file.device) + '-' + hexOf(file.inode);
    return reachableBy("rewrite " + identity, identity, file.inode);
}

// Tries the names a look can compute first, and a random stem only after those are taken. The make
// callback must answer EEXIST for a name in use; that moves on to the next candidate, while
// success or another error is returned at once. On success files holds the names used, with the
// folder in front.
int MakeRewriteRecordIn(const QByteArray& folder, ino_t inode, bool everyWriterMayList, RewriteFiles& files,
                        const std::function<int(const RewriteFiles&)>& make) {
    for (const RewriteFiles& reachable : RewriteFiles::reachableOf(inode)) {
        files = reachable.in(folder);
        // The record's name being free is not enough: contents left under the same stem would be
        // mixed up with the new rewrite's.
        if (!nothingUnder(files.newContent) || !nothingUnder(files.oldContent)) continue;
        if (const int error = make(files); error != EEXIST) return error;
    }
    // A random stem can be found only by listing the folder. Where some writer may not list it,
    // the record would be out of that writer's reach, so the call fails with the names cleared.
    if (!everyWriterMayList) {
        files = {};
        return EEXIST;
    }
    QByteArray stem;
    return MakeTemporaryIn(folder, stem, [&](const QByteArray& made) {
        files = RewriteFiles::of(made, inode);
        return make(files);
    });
}

std::optional<RewriteFiles> RewriteFiles::ofRecord(const QByteArray& recordName) {
    // The device's number before the file's, in the names earlier versions gave.
    static const QRegularExpression recordPattern(
        QStringLiteral("^(\\.~vrd[A-Za-z0-9]{10})\\.((?:[0-9a-f]{1,16}-)?([0-9a-f]{1,16}))\\.rewrite$"));
    // The second capture keeps the whole middle part, so the record's name is rebuilt exactly as
    // found; the third is the inode alone. For ".~vrdAbCdEf0123.801-ff.rewrite" they are "801-ff"
    // and "ff", which is 255.
    const QRegularExpressionMatch match = recordPattern.match(QString::fromLatin1(recordName));
    if (!match.hasMatch()) return std::nullopt;
    // At most 16 digits: the number always fits.
    return filesOf(match.captured(1).toLatin1(), match.captured(2).toLatin1(),
                   ino_t(match.captured(3).toULongLong(nullptr, 16)));
}

bool RewriteFiles::isOldContentName(const QByteArray& name) {
    // The suffix is checked first, so the name is long enough to be cut by its length.
    return name.endsWith(kOldSuffix) && IsTemporaryName(name.chopped(qsizetype(qstrlen(kOldSuffix))));
}

// For the root folder "/" no second slash is added. The names must still be bare, as a second call
// would put the folder in front twice.
RewriteFiles RewriteFiles::in(const QByteArray& folder) const {
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    return {prefix + record, prefix + newContent, prefix + oldContent, inode};
}

RewriteFileLock::State RewriteFileLock::stateAfter(int error, int operation) {
    // Tests the LOCK_EX bit rather than the whole value, as LOCK_NB may be set beside it.
    if (error == 0) return (operation & LOCK_EX) != 0 ? State::HeldExclusive : State::HeldShared;
    if (error == EWOULDBLOCK) return State::Busy;
    return error == ECANCELED ? State::Stopped : State::Unavailable;
}

RewriteFileLock RewriteFileLock::forSaving(int descriptor, const FileCalls& calls, std::optional<LockWait> wait) {
    RewriteFileLock lock;
    // The duplicate shares the open file description, and with it the flock, so the lock outlasts
    // the caller closing its own descriptor.
    lock.m_descriptor = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (lock.m_descriptor < 0) return lock;
    // Used where the caller gives no wait of its own: bounded in time, with nothing to stop it or
    // show it.
    const LockWait bounded{calls.lockWaitMilliseconds(), nullptr, nullptr};
    const int error = calls.lockFile(lock.m_descriptor, LOCK_EX, wait.value_or(bounded));
    lock.m_state = stateAfter(error, LOCK_EX);
    return lock;
}

RewriteFileLock RewriteFileLock::stopped() {
    RewriteFileLock none;
    none.m_state = State::Stopped;
    return none;
}

RewriteFileLock::RewriteFileLock(RewriteFileLock&& other) noexcept
    : m_descriptor(other.m_descriptor), m_state(other.m_state) {
    // Leaves the moved-from object without a descriptor, so its destructor neither unlocks nor
    // closes what the new one now owns.
    other.m_descriptor = -1;
}

// A lock that was not obtained is not given up here: LOCK_UN through the shared description would
// also drop one taken through the caller's descriptor.
RewriteFileLock::~RewriteFileLock() {
    if (m_descriptor < 0) return;
    // The open file description is shared with the descriptor the lock was
    // taken on, which may outlive this: the lock is given up explicitly.
    if (held(m_state)) FlockOf(m_descriptor, LOCK_UN);
    ::close(m_descriptor);
}

}  // namespace veredan
