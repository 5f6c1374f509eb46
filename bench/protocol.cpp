// Writing protocols entry by entry, against appending the same lines to a
// file; and opening a large text in the text window, against reading and
// decoding its bytes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "common/cyrillic_codepages.h"
#include "output/protocol/protocol.h"
#include "output/text_window/text_editor_window.h"
#include "output/text_window/text_window_rules.h"
#include "platform/prompts.h"
#include "support/fixed_prompts.h"
#include "platform/text_file.h"

#include <QPlainTextEdit>

namespace veredan {
namespace {

// Both benchmarks take their text from here, so each writes the same wording and differs only in
// how it reaches the disk.
QString entryText(int i) {
    return QStringLiteral("Не заполнено обязательное поле \"Кадастровый номер\" в строке %1 таблицы \"Точки\"").arg(i);
}

// The raw work: each line encoded and appended to an open file.
void BM_RawAppendLines(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("raw.txt"));
    for (auto _ : state) {
        // The file lives for one pass: Truncate empties what the previous pass left, so the file
        // never grows from pass to pass, and the destructor flushes and closes it inside the timed
        // loop.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) state.SkipWithError("cannot write");
        for (int i = 0; i < state.range(0); ++i) {
            // The number counts from 1 while the text carries i itself: the first line reads
            // "Ошибка: 1. " followed by the entry for row 0.
            file.write(encodeWindows1251(QStringLiteral("Ошибка: %1. ").arg(i + 1) + entryText(i) + ".").bytes);
            file.write("\r\n");
        }
    }
    state.counters["entries"] = double(state.range(0));
}

void BM_ProtocolEntries(benchmark::State& state) {
    QTemporaryDir dir;
    for (auto _ : state) {
        // A new Protocol for each pass keeps entries from piling up in one object; its
        // construction and destruction are timed too.
        Protocol protocol(dir.path());
        // The start call comes before the entries and is not in the counter: 100 entries mean 101
        // calls.
        protocol.WriteProtocol(ProtocolCall::start(kSavingProtocolMode, QStringLiteral("Настройки")));
        for (int i = 0; i < state.range(0); ++i)
            protocol.WriteProtocol(ProtocolCall::freeText(kSavingProtocolMode, entryText(i), kErrorSeverity));
    }
    state.counters["entries"] = double(state.range(0));
}

QString writeLargeText(const QTemporaryDir& dir, int lines) {
    QByteArray bytes;
    for (int i = 0; i < lines; ++i)
        bytes += QStringLiteral("<Точка Номер=\"%1\" X=\"512345.67\" Y=\"2198765.43\" Обозначение=\"н%1\"/>\r\n")
                     .arg(i)
                     .toUtf8();
    const QString path = dir.filePath(QStringLiteral("large.xml"));
    writeFileBytes(path, bytes);
    return path;
}

void BM_RawReadAndDecode(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = writeLargeText(dir, int(state.range(0)));
    for (auto _ : state) {
        const FileBytesRead read = readFileBytes(path, 1LL << 30);
        // Taking the size and handing it to DoNotOptimize keeps the compiler from dropping the
        // decoding as unused.
        benchmark::DoNotOptimize(decodeWindowText(read.bytes).text.size());
    }
    state.counters["lines"] = double(state.range(0));
}

void BM_OpenInTextWindow(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = writeLargeText(dir, int(state.range(0)));
    // Declared before the window, so the prompts are destroyed after it. The fixed Ok lets a
    // message raised while opening return at once.
    bench::FixedAnswerPrompts prompts{Answer::Ok};
    TextEditorWindow window(prompts);
    window.sd = dir.path();
    window.sfl = QStringLiteral("large.xml");
    window.load();
    for (auto _ : state) {
        // The window is built and loaded once, outside the timing. From the second pass on, the
        // file is opened over a text the previous pass has already edited.
        window.ОткрытьФайл(path);
        // The first edit compares the whole text once for the modified mark.
        window.Text1()->insertPlainText(QStringLiteral("!"));
    }
    state.counters["lines"] = double(state.range(0));
}

BENCHMARK(BM_RawAppendLines)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProtocolEntries)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadAndDecode)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenInTextWindow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veredan

