#pragma once

#include <QFile>
#include <QTemporaryDir>

#include "support/temp_home.h"

namespace veredan::testing {

// Points VEREDAN_SOFFICE at a fake program for the life of the object.
class FakeSoffice {
public:
    explicit FakeSoffice(const QByteArray& script) {
        m_path = m_dir.filePath("soffice");
        writeBytes(m_path, "#!/bin/sh\n" + script);
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("VEREDAN_SOFFICE", m_path.toLocal8Bit());
        qputenv("FAKE_RECORD", m_dir.filePath("record").toLocal8Bit());
    }
    ~FakeSoffice() {
        qunsetenv("VEREDAN_SOFFICE");
        qunsetenv("FAKE_RECORD");
    }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// A soffice that converts by copying: each copy named on its command line
// becomes "<outdir>/<name>.<format>", announced as LibreOffice announces it.
// Every start adds its arguments to the record, one a line, after "start".
const QByteArray kCopyingSoffice =
    "echo start >> \"$FAKE_RECORD\"\n"
    "printf '%s\\n' \"$@\" >> \"$FAKE_RECORD\"\n"
    "out=''; fmt=''; prev=''\n"
    "for a in \"$@\"; do\n"
    "  [ \"$prev\" = --outdir ] && out=\"$a\"\n"
    "  [ \"$prev\" = --convert-to ] && fmt=\"${a%%:*}\"\n"
    "  prev=\"$a\"\n"
    "done\n"
    "for a in \"$@\"; do\n"
    "  case \"$a\" in */in/*) b=$(basename \"$a\"); b=\"${b%.*}\"\n"
    "    echo \"convert $a -> $out/$b.$fmt using filter : fake\"\n"
    "    [ -n \"$FAKE_HALT\" ] && [ \"$b\" = \"$FAKE_HALT\" ] && { printf half > \"$out/$b.$fmt\"; sleep 60; }\n"
    "    cat \"$a\" > \"$out/$b.$fmt\";;\n"
    "  esac\n"
    "done\n";


}  // namespace veredan::testing
