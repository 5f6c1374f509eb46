#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "editing/calculation/plot_area.h"

namespace veredan {

class GridModel;
class Prompts;

// Computes the scale of the drawing-scale field's element. It shows its own
// messages and status texts; the answer is the scale for the field, nothing
// when it failed (the field then keeps its value).
class DrawingScaleService {
public:
    virtual ~DrawingScaleService() = default;
    virtual std::optional<QString> computeDrawingScale(int element) = 0;
};

// What the calculation command needs of the window that shows the document.
// Elements are numbered (copy - 1) * 1000 + field index.
class CalculationHost {
public:
    virtual ~CalculationHost() = default;
    // The element the command works on; negative when the focus is outside
    // the fields (a cell editor counts as its grid's element).
    virtual int currentElement() const = 0;
    virtual QString fieldKey(int element) const = 0;
    // The element of the field with the key in the copy that starts at
    // copyBase; -1 when the document has no such field.
    virtual int elementOf(const QString& key, int copyBase) const = 0;
    virtual QString fieldText(int element) const = 0;
    virtual void setFieldText(int element, const QString& text) = 0;
    virtual GridModel* grid(int element) = 0;
    // Empties a table field the way the document clears tables.
    virtual void clearTable(int element) = 0;
    virtual void setStatus(const QString& text) = 0;
    virtual bool modified() const = 0;
    virtual void markModified() = 0;
    virtual void refreshTitle() = 0;
    virtual void hideCellEditors() {}
    virtual void showLandUseMenu(int /*element*/) {}
    // The line dialog for a lines table; false while none is available.
    virtual bool openLineDialog(int /*element*/) { return false; }
    virtual DrawingScaleService* drawingScale() { return nullptr; }
    // Where the figures of the last plot-area calculation are kept.
    virtual void keepPlotFigures(std::vector<PlotFigure> figures) = 0;
    // Folders searched for the address classifier: the ProgramFiles
    // variable (empty when unset), the documents folder, the program folder.
    virtual QString programFilesFolder() const { return {}; }
    virtual QString documentsFolder() const { return {}; }
    virtual QString programFolder() const { return {}; }
};

enum class CalculationKind { None, LineDialog, CapitalObjectRow, TitleHectares, LandUseMenu, ClassifierPath,
                             DrawingScale, PlotArea, SheetCount };

// Which calculation a field key has (keys compared exactly).
CalculationKind CalculationKindOf(const QString& fieldKey);

// The first existing classifier database among the candidates; "" when none.
QString FindClassifierDatabase(const QString& programFiles, const QString& documents, const QString& programFolder);

// F9 and "Calculate": fills the current field from the rest of the document,
// or refuses with a message.
void RunCalculation(CalculationHost& host, Prompts& prompts);

}  // namespace veredan
