#include "platform/files/rewrite_record.h"

#include <QList>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace veredan {

namespace {

const QByteArray kFirstLine("veredan rewrite 1");
constexpr char kRecordSuffix[] = ".rewrite";
constexpr char kNewSuffix[] = ".new";
constexpr char kOldSuffix[] = ".old";

// A number written by us: digits only, no sign, no blanks.
std::optional<qint64> numberOf(const QByteArray& text) {
    if (text.isEmpty() || text.size() > 20) return std::nullopt;
    for (const char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// "<key> <fields...>": the fields after the key, none when the line has another key.
std::optional<QList<QByteArray>> fieldsOf(const QByteArray& line, const char* key, qsizetype count) {
    QList<QByteArray> fields = line.split(' ');
    if (fields.size() != count + 1 || fields.constFirst() != key) return std::nullopt;
    fields.removeFirst();
    return fields;
}

std::optional<RewriteRecord::Content> contentOf(const QByteArray& line, const char* key) {
    static const QRegularExpression sha256(QStringLiteral("^[0-9a-f]{64}$"));
    const auto fields = fieldsOf(line, key, 2);
    if (!fields) return std::nullopt;
    const auto size = numberOf((*fields)[0]);
    if (!size || !sha256.match(QString::fromLatin1((*fields)[1])).hasMatch()) return std::nullopt;
    return RewriteRecord::Content{*size, (*fields)[1]};
}

QString withoutLineBreaks(QString text) {
    return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
}

}  // namespace

QByteArray RewriteRecordHead(const RewriteRecord& record) {
    QByteArray text = kFirstLine + '\n';
    text += "plan " + QByteArray::number(quint64(record.plan.device)) + ' ' +
            QByteArray::number(quint64(record.plan.inode)) + '\n';
    text += "by " + QByteArray::number(record.pid) + ' ' +
            (record.startTicks ? QByteArray::number(*record.startTicks) : QByteArray("-")) + ' ' +
            QByteArray::number(quint64(record.uid)) + ' ' +
            withoutLineBreaks(record.host).replace(QLatin1Char(' '), QLatin1Char('_')).toUtf8() + '\n';
    text += "at " + record.at.toUTC().toString(Qt::ISODate).toLatin1() + '\n';
    text += "user " + withoutLineBreaks(record.user).toUtf8() + '\n';
    return text;
}

QByteArray RewriteRecordReadyPart(const RewriteRecord::Content& newContent, const RewriteRecord::Content& oldContent) {
    return "new " + QByteArray::number(newContent.size) + ' ' + newContent.sha256 + '\n' + "old " +
           QByteArray::number(oldContent.size) + ' ' + oldContent.sha256 + '\n' + "ready\n";
}

std::optional<RewriteRecord> ParseRewriteRecord(const QByteArray& text) {
    if (text.size() > kMaxRewriteRecordBytes) return std::nullopt;
    // Only whole lines count: a line without its end was being written.
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast();
    if (lines.size() < 5 || lines[0] != kFirstLine) return std::nullopt;
    RewriteRecord record;
    const auto plan = fieldsOf(lines[1], "plan", 2);
    const auto by = fieldsOf(lines[2], "by", 4);
    if (!plan || !by || !lines[3].startsWith("at ") || !lines[4].startsWith("user ")) return std::nullopt;
    const auto device = numberOf((*plan)[0]);
    const auto inode = numberOf((*plan)[1]);
    const auto pid = numberOf((*by)[0]);
    const auto ticks = numberOf((*by)[1]);
    const auto uid = numberOf((*by)[2]);
    if (!device || !inode || !pid || *pid <= 0 || !uid || (!ticks && (*by)[1] != "-") || (*by)[3].isEmpty())
        return std::nullopt;
    record.plan = {dev_t(*device), ino_t(*inode)};
    record.pid = *pid;
    record.startTicks = ticks;
    record.uid = uid_t(*uid);
    record.host = QString::fromUtf8((*by)[3]);
    record.at = QDateTime::fromString(QString::fromLatin1(lines[3].mid(3)), Qt::ISODate);
    record.user = QString::fromUtf8(lines[4].mid(5));
    if (lines.size() >= 8 && lines[7] == "ready") {
        record.newContent = contentOf(lines[5], "new");
        record.oldContent = contentOf(lines[6], "old");
        if (!record.ready()) {
            record.newContent.reset();
            record.oldContent.reset();
        }
        record.done = record.ready() && lines.size() >= 9 && lines[8] == "done";
    }
    return record;
}

RewriteFiles RewriteFiles::of(const QByteArray& stem, const FileIdentity& plan) {
    const QByteArray record = stem + '.' + QByteArray::number(quint64(plan.device), 16) + '-' +
                              QByteArray::number(quint64(plan.inode), 16) + kRecordSuffix;
    return {record, stem + kNewSuffix, stem + kOldSuffix, plan};
}

std::optional<RewriteFiles> RewriteFiles::ofRecord(const QByteArray& recordPath) {
    static const QRegularExpression recordName(
        QStringLiteral("^(\\.~vrd[A-Za-z0-9]{10})\\.([0-9a-f]{1,16})-([0-9a-f]{1,16})\\.rewrite$"));
    const qsizetype slash = recordPath.lastIndexOf('/');
    const QRegularExpressionMatch match = recordName.match(QString::fromLatin1(recordPath.mid(slash + 1)));
    if (!match.hasMatch()) return std::nullopt;
    bool deviceRead = false;
    bool inodeRead = false;
    const FileIdentity plan{dev_t(match.captured(2).toULongLong(&deviceRead, 16)),
                            ino_t(match.captured(3).toULongLong(&inodeRead, 16))};
    if (!deviceRead || !inodeRead) return std::nullopt;
    return of(recordPath.left(slash + 1) + match.captured(1).toLatin1(), plan);
}

RewriteFileLock::RewriteFileLock(const QByteArray& file, Kind kind) {
    m_descriptor = ::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_descriptor < 0) return;
    const int operation = kind == Kind::Rewriting ? LOCK_SH : LOCK_EX | LOCK_NB;
    int locked = 0;
    while ((locked = ::flock(m_descriptor, operation)) != 0 && errno == EINTR) {
    }
    if (locked == 0) m_state = State::Held;
    else if (errno == EWOULDBLOCK) m_state = State::Busy;
}

RewriteFileLock::~RewriteFileLock() {
    if (m_descriptor >= 0) ::close(m_descriptor);
}

}  // namespace veredan
