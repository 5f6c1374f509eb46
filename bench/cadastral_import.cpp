// Importing every parcel of a large cadastral plan of a territory into the
// drawing's points table ("ЧТочки"), from the parsed file to the written
// table, against the point writer writing the same points into the same
// table; and the import of 20 000 parcels against the import of 2 000.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "document/element_numbers.h"
#include "drawing/document_point_numbers.h"
#include "drawing/new_point_styles.h"
#include "drawing/point_insertion_options.h"
#include "drawing/point_writer.h"
#include "import/cadastral/first_generation_readers.h"
#include "import/cadastral/import_dialogs.h"
#include "import/cadastral/import_driver.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/later_schema_readers.h"
#include "import/cadastral/pages_import_host.h"
#include "import/cadastral/parcel_choice_model.h"
#include "import/cadastral/schema_drivers.h"
#include "import/cadastral/xml_selections.h"
#include "platform/grid_model.h"
#include "platform/settings_store.h"
#include "platform/xml/xml_document.h"
#include "support/drawing_tab_pages.h"
#include "support/fixed_prompts.h"

namespace veredan {
namespace {

constexpr int kPointsPerParcel = 20;

// Corner i of parcel p's ring of 20 points (a closed polygon, clockwise
// from its north-west point as the import leaves it).
void parcelPoint(int p, int i, double& x, double& y) {
    const double north = 600000.0 + (p % 100) * 40.0;
    const double east = 1300000.0 + (p / 100) * 40.0;
    const int side = i / 5;
    const double step = (i % 5) * 6.0;
    switch (side) {
        case 0: x = north; y = east + step; break;
        case 1: x = north - step; y = east + 30.0; break;
        case 2: x = north - 30.0; y = east + 30.0 - step; break;
        default: x = north - 30.0 + step; y = east; break;
    }
}

QString parcelNumber(int p) { return QStringLiteral("02:55:010101:%1").arg(p + 1); }

// A newest plan: default namespace, "Spa2:" spatial elements, parcels of 20
// numbered points each with the ring closed by its first point again.
QByteArray newestPlan(int parcels) {
    QByteArray xml;
    xml.reserve(qsizetype(parcels) * 3000 + 1000);
    xml += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<extract_cadastral_plan_territory "
           "xmlns=\"urn://x-artefacts-rosreestr-ru/outgoing/kpt/10.0.1\" "
           "xmlns:Spa2=\"urn://x-artefacts-rosreestr-ru/commons/complex-types/entity-spatial/5.0.1\">"
           "<CadastralBlocks><CadastralBlock CadastralNumber=\"02:55:010101\"><Parcels>";
    int pointNumber = 0;
    for (int p = 0; p < parcels; ++p) {
        xml += "<Parcel CadastralNumber=\"" + parcelNumber(p).toUtf8() +
               "\"><Area><Area>900</Area><Unit>055</Unit></Area><EntitySpatial><Spa2:SpatialElement>";
        for (int i = 0; i <= kPointsPerParcel; ++i) {
            double x = 0, y = 0;
            parcelPoint(p, i % kPointsPerParcel, x, y);
            const int number = i < kPointsPerParcel ? ++pointNumber : pointNumber - kPointsPerParcel + 1;
            xml += "<Spa2:SpelementUnit TypeUnit=\"Точка\" SuNmb=\"" + QByteArray::number(number) +
                   "\"><Spa2:Ordinate X=\"" + QByteArray::number(x, 'f', 2) + "\" Y=\"" +
                   QByteArray::number(y, 'f', 2) + "\" PointPref=\"н\"/></Spa2:SpelementUnit>";
        }
        xml += "</Spa2:SpatialElement></EntitySpatial></Parcel>";
    }
    xml += "</Parcels></CadastralBlock></CadastralBlocks></extract_cadastral_plan_territory>";
    return xml;
}

// The same points as the import writes them: designation and number, the
// ring closed.
struct PointList {
    std::vector<PointRecord> points;
    std::vector<std::int32_t> starts;
};

PointList samePoints(int parcels) {
    PointList list;
    list.points.reserve(std::size_t(parcels) * (kPointsPerParcel + 1));
    int pointNumber = 0;
    for (int p = 0; p < parcels; ++p) {
        list.starts.push_back(std::int32_t(list.points.size()));
        for (int i = 0; i <= kPointsPerParcel; ++i) {
            PointRecord point;
            parcelPoint(p, i % kPointsPerParcel, point.x, point.y);
            const int number = i < kPointsPerParcel ? ++pointNumber : pointNumber - kPointsPerParcel + 1;
            point.parcelName = parcelNumber(p);
            point.pointName = QStringLiteral("н%1").arg(number);
            list.points.push_back(point);
        }
    }
    return list;
}

// Every dialog confirmed as it opens: options as they are, every parcel.
class ConfirmingDialogs final : public ImportDialogs {
public:
    bool showInsertionOptions(const ImportState&) override { return true; }
    bool chooseDefaultStyles(QString&, QString&, QString&, QString&) override { return false; }
    bool chooseParcels(ImportState& state, const ImportHost& host) override {
        ParcelChoiceModel model(state, host.tabCount(), false);
        return !model.confirm(state).has_value();
    }
    bool chooseExchangeFileItems(ImportState&) override { return false; }
    bool chooseCadastralPlanOptions(ImportState&, const ImportHost&) override { return false; }
    bool chooseOne(const QString&, const std::vector<std::pair<QString, int>>&, int&) override { return false; }
};

// A new plan with its drawing tab selected and the parsed file.
struct ImportBench {
    explicit ImportBench(int parcels) : same(samePoints(parcels)) {
        pages = bench::DrawingTabPages(definition, documentState, prompts, status, settings);
        host = std::make_unique<PagesImportHost>(*pages, status, ImportWindowLinks{[] {}, [] {}});
        ok = document.loadBytes(newestPlan(parcels)).ok();
    }

    GridModel& table() { return *pages->grid(elementNumber(1, definition.НомерЗакладки(QStringLiteral("ЧТочки")))); }
    void clearTable() { pages->ОчиститьТаблицу(&table()); }

    // The driver over the parsed file: the parcel list, every parcel read,
    // numbered and written. The points written.
    int importAll() {
        clearTable();
        XmlSelections selections(document);
        ImportState import;
        ImportSession session{document, selections, import, *host, dialogs, prompts, nullptr};
        const FirstGenerationReaderLinks links{[] { return PointInsertionOptions{}; }, styles, pointNumbers,
                                               pages->styleImages(), documentState.bGridUpdating};
        LaterSchemaReaders readers(ImportGeneration::Newest, links);
        LaterSchemaDriver(ImportGeneration::Newest, {readers, styles, nullptr}).run(session, 0);
        return table().rows();
    }

    // The point writer alone, writing the same points with the import's settings.
    int writeAll() {
        clearTable();
        PointWriteSettings settings;
        settings.columns.parcelName = point_table::kParcel;
        settings.columns.symbol = point_table::kSymbol;
        settings.columns.pointColor = point_table::kPointColor;
        settings.columns.lineStyle = point_table::kLineStyle;
        settings.columns.lineColor = point_table::kLineColor;
        settings.blankRowBetweenContours = true;
        const PointWriteResult written = WritePointsToGrid(table(), same.points, same.starts, settings,
                                                           pages->styleImages(), documentState.bGridUpdating);
        return written.pointsWritten;
    }

    DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    DocumentState documentState;
    bench::FixedAnswerPrompts prompts{Answer::No};
    bench::SilentStatus status;
    MemorySettingsStore settings;
    std::unique_ptr<DocumentPages> pages;
    std::unique_ptr<PagesImportHost> host;
    ConfirmingDialogs dialogs;
    NewPointStyles styles;
    ListedPointNumbers pointNumbers;
    XmlDocument document;
    PointList same;
    bool ok = false;
};

double millisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Import over writer, in pairs run back to back in turned order, so that a
// machine whose speed drifts slows both sides alike: the median ratio.
void BM_ImportOverPointWriter(benchmark::State& state) {
    ImportBench bench(int(state.range(0)));
    if (!bench.ok) {
        state.SkipWithError("the generated plan did not load");
        return;
    }
    std::vector<double> ratios, importMs, writerMs;
    int importedRows = 0;
    for (auto _ : state) {
        double imported = 0, written = 0;
        const bool importFirst = ratios.size() % 2 == 0;
        if (importFirst) imported = millisecondsOf([&] { importedRows = bench.importAll(); });
        written = millisecondsOf([&] { benchmark::DoNotOptimize(bench.writeAll()); });
        if (!importFirst) imported = millisecondsOf([&] { importedRows = bench.importAll(); });
        ratios.push_back(imported / written);
        importMs.push_back(imported);
        writerMs.push_back(written);
    }
    state.counters["import_over_writer"] = median(ratios);
    state.counters["import_ms"] = median(importMs);
    state.counters["writer_ms"] = median(writerMs);
    state.counters["table_rows"] = importedRows;
}

// 20 000 parcels over 2 000, in pairs likewise.
void BM_ImportGrowth(benchmark::State& state) {
    ImportBench small(2000);
    ImportBench large(20000);
    if (!small.ok || !large.ok) {
        state.SkipWithError("the generated plans did not load");
        return;
    }
    std::vector<double> ratios, smallMs, largeMs;
    for (auto _ : state) {
        const bool smallFirst = ratios.size() % 2 == 0;
        double s = 0, l = 0;
        if (smallFirst) s = millisecondsOf([&] { benchmark::DoNotOptimize(small.importAll()); });
        l = millisecondsOf([&] { benchmark::DoNotOptimize(large.importAll()); });
        if (!smallFirst) s = millisecondsOf([&] { benchmark::DoNotOptimize(small.importAll()); });
        ratios.push_back(l / s);
        smallMs.push_back(s);
        largeMs.push_back(l);
    }
    state.counters["large_over_small"] = median(ratios);
    state.counters["small_ms"] = median(smallMs);
    state.counters["large_ms"] = median(largeMs);
}

BENCHMARK(BM_ImportOverPointWriter)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_ImportGrowth)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
}  // namespace veredan
