/*
 * Records each call the pages make through their hooks, in call order per kind of call, so a test
 * can check the requests without a real main window.
 */
#pragma once

#include <QList>
#include <QStringList>

#include "document/document_pages.h"
#include "document/document_state.h"

namespace veredan::testing {

// Remembers what the pages asked of the rest of the window.
struct RecordingHooks final : DocumentPagesHooks {
    explicit RecordingHooks(const DocumentState& state) : state(state) {}
    void applyTableColumnWidths(double width, bool&, bool&) override {
        widths << width;
        // Copied at the moment of the call, since the state may hold another value when the test
        // looks.
        widthsBeforeResize << state.dGridWidthBeforeResize;
    }
    void pressToolbarButton(const QString& key) override { pressed << key; }
    void browseFieldValue(int element) override { browsed << element; }
    void refreshTitle() override { ++titleRefreshes; }

    const DocumentState& state;
    QList<double> widths;
    QList<double> widthsBeforeResize;
    QStringList pressed;
    QList<int> browsed;
    int titleRefreshes = 0;
};

}  // namespace veredan::testing
