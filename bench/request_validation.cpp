// Checking a large table of a request cell by cell, against only reading and
// cleaning every cell the checks look at.
#include <benchmark/benchmark.h>

#include "common/text_helpers.h"
#include "document/document_definition.h"
#include "platform/grid_model.h"
#include "settings_window/settings_table_rules.h"

namespace veredan {
namespace {

// Organisations: kind (a list of 200 entries), name, date, INN, OGRN; every
// tenth row has a bad INN.
struct Clients {
    DocumentDefinition classifiers;
    GridModel grid;
    // Points at the grid and classifiers of this same object, so a copied Clients would still
    // refer to the original's members.
    TableRuleInput input;

    // Row 0 and column 0 stay unfilled: data occupies rows 1 to rows and columns 1 to 5, hence the
    // extra row and the sixth column.
    explicit Clients(int rows) : grid(rows + 1, 6) {
        // The four lists run in parallel, one position per entry, so each entry must append to all
        // of them.
        for (int i = 0; i < 200; ++i) {
            classifiers.sDictionaryNames << QStringLiteral("dOrg");
            classifiers.sDictionaryCodes << QString::number(i + 1);
            classifiers.sDictionaryTexts << QStringLiteral("Вид организации %1").arg(i + 1);
            classifiers.sDictionaryFlags << QStringLiteral("0");
        }
        for (int r = 1; r <= rows; ++r) {
            // Cycles through the 200 dictionary texts, so a kind always matches an entry: row 1
            // takes number 2, row 199 takes 200, row 200 takes 1.
            grid.setTextMatrix(r, 1, QStringLiteral("Вид организации %1").arg(r % 200 + 1));
            grid.setTextMatrix(r, 2, QStringLiteral("ООО Организация %1").arg(r));
            grid.setTextMatrix(r, 3, QStringLiteral("01.02.2003"));
            // Rows 10, 20, 30 and so on get a value ten characters long but with only eight
            // digits, the rest being spaces.
            grid.setTextMatrix(r, 4, r % 10 ? QStringLiteral("5902123456") : QStringLiteral("59 0212 34"));
            grid.setTextMatrix(r, 5, QStringLiteral("1025900000000"));
        }
        input.caption = QStringLiteral("Клиенты");
        input.tabName = QStringLiteral("Заявитель");
        input.grid = &grid;
        input.classifiers = &classifiers;
        // Listed in the order of grid columns 1 to 5; "dOrg" is the name the dictionary entries
        // above carry.
        input.columns = {
            {"Clients/Organization/Kind", "Вид", "10", "", "dOrg", "1"},
            {"Clients/Organization/Name", "Наименование", "", "255", "", "1"},
            {"Clients/Organization/Date", "Дата", "30", "", "", ""},
            {"Clients/Organization/INN", "ИНН", "", "10", "", ""},
            {"Clients/Organization/OGRN", "ОГРН", "", "13", "", ""},
        };
    }
};

void BM_ReadAndCleanEveryCell(benchmark::State& state) {
    Clients clients(int(state.range(0)));
    for (auto _ : state) {
        qsizetype total = 0;
        // Starts at 1 to pass over the unfilled row; 1000 rows give 5000 cleaned cells.
        for (int r = 1; r < clients.grid.rows(); ++r)
            for (int c = 1; c < clients.grid.cols(); ++c) total += CleanCellText(clients.grid.textMatrix(r, c), false).size();
        benchmark::DoNotOptimize(total);
    }
    state.counters["rows"] = double(state.range(0));
}

void BM_CheckTableRules(benchmark::State& state) {
    Clients clients(int(state.range(0)));
    for (auto _ : state) {
        const QList<FieldFinding> findings = checkTableRules(clients.input);
        // Guards the measurement: 1000 rows must give exactly 100 findings, one per bad INN and
        // none from other columns. Changing the generated rows means changing this count.
        if (findings.size() != state.range(0) / 10) state.SkipWithError("unexpected findings");
        benchmark::DoNotOptimize(findings);
    }
    state.counters["rows"] = double(state.range(0));
}

BENCHMARK(BM_ReadAndCleanEveryCell)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckTableRules)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veredan
