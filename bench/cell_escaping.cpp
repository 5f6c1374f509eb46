// Escaping a long cell or field value and undoing it: line breaks become
// "<ENTER>" tags and quotes are doubled, spread through the text. The time
// per byte must stay flat from 5 MB to 20 MB of text (compare the two
// sizes' bytes_per_second).
#include <benchmark/benchmark.h>

#include <QString>

#include "common/cell_escaping.h"

namespace veredan {
namespace {

// A value of about the given size in UTF-16 code units: words, a line-break
// tag every few words and a doubled quote now and then.
QString escapedValue(qsizetype units) {
    const QString piece = QStringLiteral("Участок \"\"№\"\" 12<ENTER>граница ");
    QString text;
    text.reserve(units + piece.size());
    while (text.size() < units) text.append(piece);
    return text;
}

void BM_UnescapeCellText(benchmark::State& state) {
    const qsizetype megabytes = state.range(0);
    const QString value = escapedValue(megabytes * 1024 * 1024 / 2);  // two bytes per code unit
    for (auto _ : state) {
        QString plain = UnescapeCellText(value);
        benchmark::DoNotOptimize(plain.data());
    }
    state.SetBytesProcessed(state.iterations() * value.size() * 2);
}
BENCHMARK(BM_UnescapeCellText)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_EscapeCellText(benchmark::State& state) {
    const qsizetype megabytes = state.range(0);
    const QString value = UnescapeCellText(escapedValue(megabytes * 1024 * 1024 / 2));
    for (auto _ : state) {
        QString escaped = EscapeCellText(value);
        benchmark::DoNotOptimize(escaped.data());
    }
    state.SetBytesProcessed(state.iterations() * value.size() * 2);
}
BENCHMARK(BM_EscapeCellText)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veredan

