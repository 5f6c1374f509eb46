// Saving a large plan file: by a new file renamed over it (the user's own
// folder) and by a rewrite in place with its record (a colleague's plan in a
// shared folder), and the look for saves cut short that every open and save
// of a plan makes in the plan's folder.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

#include "platform/files/file_replacement.h"
#include "platform/files/interrupted_rewrite.h"

namespace veredan {
namespace {

// A plan's bytes in blocks of 4 MB, as the document writer hands them over.
QByteArrayList planBlocks(qint64 bytes, char letter) {
    QByteArrayList blocks;
    for (qint64 left = bytes; left > 0; left -= 4 * 1024 * 1024)
        blocks.append(QByteArray(int(std::min<qint64>(left, 4 * 1024 * 1024)), letter));
    return blocks;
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
    QFile file(plan);
    file.open(QIODevice::WriteOnly);
    for (const QByteArray& block : planBlocks(bytes, 'o')) file.write(block);
    file.close();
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

// The look an open makes in a folder of many plans, none with a save cut short.
void BM_LookForSavesCutShort(benchmark::State& state) {
    QTemporaryDir dir;
    for (int i = 0; i < state.range(0); ++i) {
        QFile plan(dir.filePath(QStringLiteral("План %1.vrd").arg(i)));
        plan.open(QIODevice::WriteOnly);
    }
    const QString plan = dir.filePath("План 0.vrd");
    for (auto _ : state) benchmark::DoNotOptimize(FinishInterruptedRewrite(plan).outcome);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LookForSavesCutShort)->Arg(100)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veredan
