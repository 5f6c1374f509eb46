#pragma once

#include <functional>

#include "drawing/drawing_collector.h"
#include "drawing/drawing_lists.h"

namespace veredan {

class DocumentPages;
class DrawingViewLauncher;
class Prompts;

// The tables of the selected tab's section copy, as the collector reads them.
class PagesDrawingTables final : public DrawingTableSource {
public:
    PagesDrawingTables(const DocumentPages& pages, int copy) : m_pages(pages), m_copy(copy) {}
    std::optional<QString> fieldSectionKind(const QString& fieldKey) const override;
    const GridModel* table(const QString& fieldKey) const override;
    QString fieldText(const QString& fieldKey) const override;

private:
    int element(const QString& fieldKey) const;
    const DocumentPages& m_pages;
    int m_copy;
};

// The section copy of the selected tab.
SelectedSectionCopy SelectedCopyOf(const DocumentPages& pages);

// CollectDrawingFromTables over the selected tab of the pages.
DrawingCollection CollectSelectedDrawing(const DocumentPages& pages, DrawingLists& lists);

// The drawing command (toolbar "keyView", F5): refuses for a section copy not
// in the plan and when there is neither a point nor a registered raster to
// show; otherwise opens the drawing window and, when the user changed styles
// there in a section that holds the drawing, asks whether to keep them in the
// tables. The point and line lists are empty afterwards on every path.
// markModified marks the plan modified and shows the mark in the title; it
// runs when any record was written back.
void ShowDrawing(DocumentPages& pages, DrawingLists& lists, Prompts& prompts, DrawingViewLauncher& launcher,
                 const std::function<void()>& markModified);

// Copies the styles of the changed point and line records into their rows of
// the copy lViewCopy: symbol, colours, line style and label marks of points;
// style, colour and length mark of lines. Coordinates, designations and notes
// are never written. Answers the number of records written.
int WriteDrawingChangesToTables(DocumentPages& pages, const DrawingLists& lists);

}  // namespace veredan
