// Saving a large plan file: by a new file renamed over it (the user's own
// folder) and by a rewrite in place with its record (a colleague's plan in a
// shared folder), and the look for saves cut short that every open and save
// of a plan makes in the plan's folder.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/files/file_replacement.h"
#include "platform/files/interrupted_rewrite.h"
#include "platform/text_file.h"

namespace veredan {
namespace {

// A plan's bytes in blocks of 4 MB, as the document writer hands them over.
QByteArrayList planBlocks(qint64 bytes, char letter) {
    QByteArrayList blocks;
    for (qint64 left = bytes; left > 0; left -= 4 * 1024 * 1024)
        blocks.append(QByteArray(int(std::min<qint64>(left, 4 * 1024 * 1024)), letter));
    return blocks;
}

// A plan of that many bytes at the path.
void writePlan(const QString& path, qint64 bytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    for (const QByteArray& block : planBlocks(bytes, 'o')) file.write(block);
}

// Empty plans "План 0.vrd" ... in the folder.
void makeEmptyPlans(const QTemporaryDir& dir, int count) {
    for (int i = 0; i < count; ++i) {
        QFile plan(dir.filePath(QStringLiteral("План %1.vrd").arg(i)));
        plan.open(QIODevice::WriteOnly);
    }
}

// The system's calls, but a rename over the plan is refused, as a folder
// with the sticky bit refuses it for another user's file. The save names
// the plan in its folder however it reaches the folder: by its last part.
class StickyFolderCalls final : public FileCalls {
public:
    explicit StickyFolderCalls(QByteArray plan) : m_plan(std::move(plan)) {}
    int rename(const QByteArray& from, const QByteArray& to) const override {
        return to.mid(to.lastIndexOf('/') + 1) == m_plan ? EPERM : FileCalls::rename(from, to);
    }

private:
    QByteArray m_plan;
};

void BM_SaveLargePlan(benchmark::State& state) {
    const bool inPlace = state.range(0) != 0;
    const qint64 bytes = qint64(state.range(1)) * 1024 * 1024;
    QTemporaryDir dir;
    const QString plan = dir.filePath("План.vrd");
    writePlan(plan, bytes);
    const StickyFolderCalls sticky(QByteArrayLiteral("План.vrd"));
    const QByteArrayList blocks = planBlocks(bytes, 'n');
    FileReplacement::Outcome how = FileReplacement::Outcome::Failed;
    for (auto _ : state) {
        const FileReplacement written =
            replaceFile(plan, blocks, BackupOldFile::Yes, inPlace ? static_cast<const FileCalls&>(sticky)
                                                                  : systemFileCalls());
        if (!written.ok()) state.SkipWithError(written.error.toUtf8().constData());
        how = written.outcome;
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    // As the save did it, so that a save that took the other way is seen.
    state.SetLabel(how == FileReplacement::Outcome::RewrittenInPlace ? "rewritten in place" : "renamed");
}
BENCHMARK(BM_SaveLargePlan)->Args({0, 61})->Args({1, 61})->Unit(benchmark::kMillisecond)->UseRealTime();

// The raw work a save by rename cannot avoid, on the same data: the bytes
// written to a new file, synced, and renamed over the plan.
void BM_RawWriteSyncRename(benchmark::State& state) {
    const qint64 bytes = qint64(state.range(0)) * 1024 * 1024;
    QTemporaryDir dir;
    const QByteArray plan = QFile::encodeName(dir.filePath("План.vrd"));
    const QByteArray written = QFile::encodeName(dir.filePath("new"));
    const QByteArrayList blocks = planBlocks(bytes, 'n');
    for (auto _ : state) {
        const int descriptor = ::open(written.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        for (const QByteArray& block : blocks)
            if (::write(descriptor, block.constData(), size_t(block.size())) != block.size())
                state.SkipWithError("not written");
        ::fsync(descriptor);
        ::close(descriptor);
        ::rename(written.constData(), plan.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_RawWriteSyncRename)->Arg(61)->Unit(benchmark::kMillisecond)->UseRealTime();

// A read of the whole plan by the program's reader (the look, the file's
// shared lock, the check after the read), and the raw read of the same file.
void BM_ReadWholePlan(benchmark::State& state) {
    const qint64 bytes = qint64(state.range(0)) * 1024 * 1024;
    QTemporaryDir dir;
    const QString plan = dir.filePath("План.vrd");
    writePlan(plan, bytes);
    for (auto _ : state) {
        const FileBytesRead read = readFileBytes(plan, 512LL * 1024 * 1024);
        if (!read.ok) state.SkipWithError(read.error.toUtf8().constData());
        benchmark::DoNotOptimize(read.bytes.size());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ReadWholePlan)->Arg(61)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawReadWholePlan(benchmark::State& state) {
    const qint64 bytes = qint64(state.range(0)) * 1024 * 1024;
    QTemporaryDir dir;
    const QString plan = dir.filePath("План.vrd");
    writePlan(plan, bytes);
    for (auto _ : state) {
        QFile read(plan);
        read.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(read.readAll().size());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_RawReadWholePlan)->Arg(61)->Unit(benchmark::kMillisecond)->UseRealTime();

// The look an open makes in a folder of many plans, none with a save cut short.
void BM_LookForSavesCutShort(benchmark::State& state) {
    QTemporaryDir dir;
    makeEmptyPlans(dir, int(state.range(0)));
    const QString plan = dir.filePath("План 0.vrd");
    for (auto _ : state) {
        ReadLockWait wait(systemFileCalls());
        InterruptedRewrite::Outcome outcome = FinishInterruptedRewrite(plan, wait).rewrite.outcome();
        benchmark::DoNotOptimize(outcome);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LookForSavesCutShort)->Arg(100)->Arg(20000)->Unit(benchmark::kMillisecond);

// The raw work of that look: the folder's names listed once, and the plan opened and locked.
void BM_RawListFolder(benchmark::State& state) {
    QTemporaryDir dir;
    makeEmptyPlans(dir, int(state.range(0)));
    const QByteArray plan = QFile::encodeName(dir.filePath("План 0.vrd"));
    for (auto _ : state) {
        const int descriptor = ::open(plan.constData(), O_RDONLY | O_CLOEXEC);
        ::flock(descriptor, LOCK_EX);
        benchmark::DoNotOptimize(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden).size());
        ::close(descriptor);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RawListFolder)->Arg(100)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veredan
