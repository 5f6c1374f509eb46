/*
 * Stands in for the window's document on both sides of the file layer: an open pushes data in
 * through the sink calls, and a save reads it back through the source calls. Both sides share one
 * set of maps, so a test can also fill or inspect them directly between the two. Some sink calls
 * also append a word to an event list, which shows the order in which the opening steps ran.
 */
#pragma once

#include <QMap>
#include <QStringList>

#include "document/document_definition.h"
#include "shell/files/document_interfaces.h"

namespace veredan::testing {

// The window's document as the file layer sees it: copy tables, rasters,
// field values and grids, kept in maps. A copy has controls only once the
// pages have been built while it was present.
class FakeDocument final : public DocumentSink, public DocumentSource {
public:
    // Keeps a reference, not a copy, so the definition must outlive the fake; a temporary passed
    // here would dangle.
    explicit FakeDocument(const DocumentDefinition& definition) : m_definition(definition) {}

    struct State {
        QMap<int, int> counts;
        QMap<QPair<int, int>, bool> present;
        QMap<QPair<int, int>, bool> printed;
        QMap<QPair<int, int>, DocumentFileRaster> rasters;
        QMap<int, FieldValue> values;
        QMap<int, QList<QStringList>> grids;
        QMap<QPair<int, int>, bool> pages;
        // Compares keys as well as values: after setCopyPresent(2, 1, false) the state differs
        // from an empty one, though copyPresent(2, 1) answers false for both.
        bool operator==(const State&) const = default;
    };

    // DocumentSink
    void resetDocument() override;
    void setPlanName(const QString& planName) override { planName_ = planName; events.append("plan"); }
    void setCopyCount(int kind, int count) override { state.counts[kind] = count; }
    void setCopyPresent(int kind, int copy, bool present) override { state.present[{kind, copy}] = present; }
    void setCopyPrinted(int kind, int copy, bool printed) override { state.printed[{kind, copy}] = printed; }
    void setRaster(int kind, int copy, const DocumentFileRaster& raster) override { state.rasters[{kind, copy}] = raster; }
    void buildSectionPages() override;
    bool setFieldValue(int element, const FieldValue& value) override;
    // Only records the request, leaving the grids as they are; repeated calls for one element each
    // add an entry.
    void setTableRowCount(int element, int rows) override {
        events.append("rows");
        rowCounts.append({element, rows});
    }
    bool setTableCell(int element, int row, int column, const QString& text, int columnKind) override;
    void layoutAllPages() override { events.append("layout"); }
    void finishOpening() override { events.append("finish"); }

    // DocumentSource
    int copyCount(int kind) const override { return state.counts.value(kind, 0); }
    bool copyPresent(int kind, int copy) const override { return state.present.value({kind, copy}, false); }
    bool copyPrinted(int kind, int copy) const override { return state.printed.value({kind, copy}, false); }
    std::optional<DocumentFileRaster> raster(int kind, int copy) const override;
    std::optional<FieldValue> fieldValue(int element, ValueKind kind) const override;
    int tableRowCount(int element) const override;
    int tableColumnCount(int element) const override;
    QString tableCell(int element, int row, int column) const override;

    bool hasPage(int element) const;
    int columnCountOf(int fieldIndex) const;

    State state;
    // Kept outside State, as are the events and row counts, so comparing two states ignores them.
    QMap<QPair<int, QPair<int, int>>, int> cellStyles;  // (element, (row, column)) -> column kind
    QStringList events;
    QList<QPair<int, int>> rowCounts;  // (element, rows) in the order they were asked for
    QString planName_;

private:
    const DocumentDefinition& m_definition;
};

}  // namespace veredan::testing
