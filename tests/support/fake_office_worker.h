#pragma once

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "support/temp_home.h"

namespace veredan::testing {

// Points VEREDAN_OFFICE_WORKER at a fake worker script, and VEREDAN_SOFFICE
// at a program that stands for an installed LibreOffice, for the life of the
// object. FAKE_RECORD names the file the script records into.
class FakeOfficeWorker {
public:
    explicit FakeOfficeWorker(const QByteArray& script) : m_oldWorker(qgetenv("VEREDAN_OFFICE_WORKER")) {
        m_path = m_dir.filePath("worker");
        writeBytes(m_path, "#!/bin/sh\n" + script);
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString soffice = m_dir.filePath("program/soffice");
        writeBytes(soffice, "#!/bin/sh\nexit 1\n");
        QFile::setPermissions(soffice, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("VEREDAN_OFFICE_WORKER", m_path.toLocal8Bit());
        qputenv("VEREDAN_SOFFICE", soffice.toLocal8Bit());
        qputenv("FAKE_RECORD", m_dir.filePath("record").toLocal8Bit());
    }
    ~FakeOfficeWorker() {
        // The build tree's worker, which the test main names, serves the tests after this one.
        if (m_oldWorker.isEmpty()) qunsetenv("VEREDAN_OFFICE_WORKER");
        else qputenv("VEREDAN_OFFICE_WORKER", m_oldWorker);
        qunsetenv("VEREDAN_SOFFICE");
        qunsetenv("FAKE_RECORD");
    }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QByteArray m_oldWorker;
    QTemporaryDir m_dir;
    QString m_path;
};

// The lines the fake worker has recorded so far.
inline QStringList recordedLines(const FakeOfficeWorker& fake) {
    return QString::fromUtf8(readBytes(fake.file("record"))).split('\n', Qt::SkipEmptyParts);
}

// A worker that converts by copying the source to the target. Each start
// adds "start", its arguments and "pid <its pid>" to the record, one a line;
// each request adds its fields. A document named as FAKE_HALT gets a half
// written target, "halting" is recorded and then the worker hangs; one named among FAKE_DIE
// (names separated by blanks) kills the worker at once; one named as FAKE_FAIL is
// answered with LibreOffice's complaint.
const QByteArray kCopyingWorker =
    "{ echo start; printf '%s\\n' \"$@\"; echo \"pid $$\"; } >> \"$FAKE_RECORD\"\n"
    "echo ready\n"
    "tab=$(printf '\\t')\n"
    "while IFS=\"$tab\" read -r cmd src dst fmt; do\n"
    "  echo \"$cmd $src $dst $fmt\" >> \"$FAKE_RECORD\"\n"
    "  s=${src#file://}; d=${dst#file://}; b=$(basename \"$s\"); b=${b%.*}\n"
    "  if [ \"$b\" = \"$FAKE_HALT\" ]; then printf half > \"$d\"; echo halting >> \"$FAKE_RECORD\"; sleep 60 </dev/null >/dev/null; fi\n"
    "  case \" $FAKE_DIE \" in *\" $b \"*) kill -9 $$;; esac\n"
    "  if [ \"$b\" = \"$FAKE_FAIL\" ]; then printf 'failed\\tsource file could not be loaded\\n'; continue; fi\n"
    "  [ \"$cmd\" = convert ] && cat \"$s\" > \"$d\"\n"
    "  echo done\n"
    "done\n";

}  // namespace veredan::testing
