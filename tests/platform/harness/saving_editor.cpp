// Test-only program (never installed): an editor that saves one file once,
// as the program's save does, with its backup. It waits for a byte on its
// standard input before it saves, so that a test starts several at one
// moment.
//
//   saving_editor <file> <letter> <bytes> <in place: 0 or 1>
//
// The file gets <bytes> bytes of <letter>. With "1" a rename over the file
// is refused, as a folder with the sticky bit refuses it for another user's
// file, so that the file is rewritten in place. Exit 0 when it saved, else
// 1 with the reason on the error output, where also goes what the look for
// saves cut short, made before the save, found and did.
//
//   saving_editor <file> look
//
// Only makes the look an open of the file makes before it reads, at once,
// and prints what it tells on the error output.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "platform/files/file_replacement.h"
#include "platform/files/interrupted_rewrite.h"
#include "platform/files/lock_wait.h"

namespace {

class RenameRefused final : public veredan::FileCalls {
public:
    explicit RenameRefused(QByteArray file) : m_file(std::move(file)) {}
    int rename(const QByteArray& from, const QByteArray& to) const override {
        if (QFileInfo(QFile::decodeName(to)).fileName() == QFile::decodeName(m_file)) return EPERM;
        return FileCalls::rename(from, to);
    }

private:
    QByteArray m_file;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && QByteArray(argv[2]) == "look") {
        const QString path = QString::fromLocal8Bit(argv[1]);
        veredan::ReadLockWait wait(veredan::systemFileCalls());
        const QString told = veredan::InterruptedRewriteNotice(veredan::FinishInterruptedRewrite(path, wait), path).text;
        if (!told.isEmpty()) std::fprintf(stderr, "%s\n", told.toLocal8Bit().constData());
        return 0;
    }
    if (argc != 5 || argv[2][0] == '\0') {
        std::fprintf(stderr, "usage: %s <file> <letter> <bytes> <in place: 0 or 1>\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QByteArray content(std::atoi(argv[3]), argv[2][0]);
    char go = 0;
    if (::read(STDIN_FILENO, &go, 1) != 1) return 2;
    const RenameRefused inPlace(QFile::encodeName(QFileInfo(path).fileName()));
    const veredan::FileCalls& calls = argv[4][0] == '1' ? inPlace : veredan::systemFileCalls();
    const veredan::FileReplacement saved = veredan::replaceFile(path, {content}, veredan::BackupOldFile::Yes, calls);
    // What the look before the save found and did, as the window would show it.
    if (!saved.notice.text.isEmpty() && saved.notice.text != saved.error)
        std::fprintf(stderr, "%s\n", saved.notice.text.toLocal8Bit().constData());
    if (!saved.ok()) std::fprintf(stderr, "%s\n", saved.error.toLocal8Bit().constData());
    return saved.ok() ? 0 : 1;
}
