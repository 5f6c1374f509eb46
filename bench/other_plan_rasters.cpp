// Reading the sections and rasters of another plan for a raster copy,
// against reading and splitting the same file into lines alone.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "document/document_definition.h"
#include "platform/text_file.h"
#include "platform/text_file_lines.h"
#include "shell/files/other_plan_rasters.h"

namespace veredan {
namespace {

// A plan of the given rows: its section and raster lines, then one table cell line per row.
struct PlanFile {
    explicit PlanFile(int rows) {
        QStringList lines{"Вередан:RovivadizidivezezIzor", R"("Раздел","Чертеж","1","1")",
                          R"("Растр","Чертеж","1","800","1000","100","200","300","425","110","310","700","80",)"
                          R"("190","410","64","920","карта.png")"};
        for (int row = 1; row <= rows; ++row) {
            lines << QStringLiteral(R"("Ячейка","1","ЧТочки","%1","1","н%1")").arg(row)
                  << QStringLiteral(R"("Ячейка","1","ЧТочки","%1","2","5000,%1")").arg(row);
        }
        path = dir.filePath("plan.vrd");
        writeTextFile(path, lines);
    }
    QTemporaryDir dir;
    QString path;
};

void BM_ReadAndSplitPlan(benchmark::State& state) {
    PlanFile plan(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(readTextFile(plan.path).lines.size());
}
BENCHMARK(BM_ReadAndSplitPlan)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ReadOtherPlanRasters(benchmark::State& state) {
    PlanFile plan(int(state.range(0)));
    const DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    for (auto _ : state) {
        TextFileLines file(plan.path, qint64{1} << 30);
        const OtherPlanRasters rasters =
            readOtherPlanRasters([&file](QString& line) { return file.next(line); }, definition, plan.dir.path());
        benchmark::DoNotOptimize(rasters.tables->raster(2, 1)->registered);
    }
}
BENCHMARK(BM_ReadOtherPlanRasters)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veredan
