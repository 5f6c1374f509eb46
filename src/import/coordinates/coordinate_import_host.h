#pragma once

#include <QString>
#include <optional>

namespace veredan {

class DocumentDefinition;
class DocumentPointNumbers;
class GridModel;
class GridUpdateFlag;
struct StyleImageLists;

// What the coordinate import needs of the open document and its window. The
// window answers from its pages; tests answer from a fake. Element numbers
// are (copy - 1) * 1000 + field index.
class CoordinateImportHost {
public:
    virtual ~CoordinateImportHost() = default;

    virtual const DocumentDefinition& definition() const = 0;
    // Section key and caption of the selected tab ("" when none).
    virtual QString selectedTabKey() const = 0;
    virtual QString selectedTabCaption() const = 0;
    virtual bool copyPresent(int kind, int copy) const = 0;
    // The element of the window's focused control: its element number, or for
    // an in-cell editor lying over a grid the element of the grid whose editor
    // was opened last; nullopt when the focus is on no field control.
    virtual std::optional<int> focusedElement() const = 0;
    virtual GridModel* grid(int element) const = 0;
    virtual GridUpdateFlag& gridUpdating() = 0;
    virtual const StyleImageLists& stylePictures() const = 0;
    // The points already in the plan's drawing tables, for the numbering.
    virtual const DocumentPointNumbers& pointNumbers() const = 0;
    // Marks the plan modified and shows it in the window title.
    virtual void markModified() = 0;
};

}  // namespace veredan
