#pragma once

#include <memory>
#include <vector>

#include "editing/calculation/calculation_command.h"

namespace veredan {

class MainWindow;
class DocumentPages;
class LongWorkRunner;
class OfficeConverter;
class OpenDocument;
class PagesDrawingScale;

// The calculation command over the pages of the open document: the focused
// control's field (or the table last entered when a cell editor or nothing
// has the focus), the window's status bar, title and land-use list.
class PagesCalculationHost final : public CalculationHost {
public:
    PagesCalculationHost(MainWindow& window, OpenDocument& document);
    ~PagesCalculationHost() override;

    int currentElement() const override;
    QString fieldKey(int element) const override;
    int elementOf(const QString& key, int copyBase) const override;
    QString fieldText(int element) const override;
    void setFieldText(int element, const QString& text) override;
    GridModel* grid(int element) override;
    void clearTable(int element) override;
    void setStatus(const QString& text) override;
    bool modified() const override;
    void markModified() override;
    void refreshTitle() override;
    void hideCellEditors() override;
    bool openLineDialog(int element) override;
    void showLandUseMenu(int element) override;
    DrawingScaleService* drawingScale() override;
    void keepPlotFigures(std::vector<PlotFigure> figures) override;
    QString programFilesFolder() const override;
    QString documentsFolder() const override;
    QString programFolder() const override;

private:
    MainWindow& m_window;
    OpenDocument& m_document;
    DocumentPages& m_pages;
    // A legacy template is converted off the window's thread, with Cancel.
    std::unique_ptr<LongWorkRunner> m_longWork;
    std::unique_ptr<OfficeConverter> m_converter;
    std::unique_ptr<PagesDrawingScale> m_scale;
};

}  // namespace veredan
