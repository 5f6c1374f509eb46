#pragma once

#include <memory>

#include "document/pages_fixture.h"
#include "drawing/document_point_numbers.h"
#include "drawing/new_point_styles.h"
#include "drawing/point_insertion_options.h"
#include "driver_fakes.h"
#include "import/cadastral/first_generation_readers.h"
#include "import/cadastral/pages_import_host.h"
#include "platform/grid_model.h"

namespace veredan::testing {

// Real pages of the built-in definition behind an import host, scripted
// dialogs, and a parsed file: what a driver test hands the drivers.
struct ImportSessionFixture {
    explicit ImportSessionFixture(DocumentDefinition definition = DocumentDefinition::buildBuiltin())
        : fixture(std::move(definition)) {}

    // Parses the file and starts a new import state.
    void load(const QString& xml) { load(xml.toUtf8()); }
    void load(const QByteArray& bytes) {
        document = std::make_unique<XmlDocument>();
        ASSERT_TRUE(document->loadBytes(bytes).ok()) << bytes.toStdString();
        selections = std::make_unique<XmlSelections>(*document);
        state = ImportState{};
    }

    ImportSession session() { return {*document, *selections, state, host, dialogs, fixture.prompts}; }

    FirstGenerationReaderLinks links() {
        return {[this] { return options; }, styles, pointNumbers, fixture.pages->styleImages(),
                fixture.state.bGridUpdating};
    }

    // The drawing's points table of copy 1 and one of its columns, row 1 on.
    GridModel& points() { return *fixture.pages->grid(fixture.field(QStringLiteral("ЧТочки"))); }
    QStringList column(int col) {
        QStringList out;
        for (int r = 1; r < points().rows(); ++r) out << points().textMatrix(r, col);
        return out;
    }

    PagesFixture fixture;
    PagesImportHost host{*fixture.pages, fixture.status, {[] {}, [] {}}};
    DriverDialogs dialogs;
    NewPointStyles styles;
    PointInsertionOptions options;
    ListedPointNumbers pointNumbers;
    std::unique_ptr<XmlDocument> document;
    std::unique_ptr<XmlSelections> selections;
    ImportState state;
};

}  // namespace veredan::testing
