#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "editing/field_browse.h"
#include "editing/calculation/plot_area.h"
#include "editing/field_events.h"
#include "drawing/drawing_lists.h"
#include "drawing/drawing_view.h"
#include "platform/settings_store.h"
#include "shell/document_operations.h"
#include "settings_window/owner_window.h"
#include "shell/files/document_interfaces.h"
#include "document/remembered_values.h"
#include "document/value_list_files.h"
#include "shell/page_settings/xml_output_parameters.h"

namespace veredan {

class MainWindow;
class FieldEvents;
class CellEditing;
class PageValues;
class Prompts;
class SymbolChooser;
class SymbolInsertion;
class WindowPickerHost;

// The plan open in the main window: its definition, its bookkeeping and its
// pages (placed in the window's page area). It carries out what the
// window's open, new and save commands ask of a document, takes the records
// the document reader hands over, answers the pages' requests, and marks the
// plan modified when the user changes a field.
class OpenDocument final : public QObject,
                           public DocumentOperations,
                           public DocumentSink,
                           public DocumentPagesHooks,
                           public FieldEventHost,
                           public FieldChoosers {
    Q_OBJECT
public:
    // Creates the pages in the window's page area. Connect() plugs the
    // document into the window; the window's load() then builds the
    // definition and the first new document.
    explicit OpenDocument(MainWindow& window);
    ~OpenDocument() override;

    DocumentDefinition& definition() { return m_definition; }
    DocumentState& state() { return m_state; }
    DocumentPages& pages() { return *m_pages; }
    // The list files as the pages take them: read once per open of a plan.
    ListFileCache& listFiles() { return m_listFiles; }
    // The drawing's working lists (points, lines, contour starts).
    DrawingLists& drawingLists() { return m_drawing; }
    // The figures of the last plot-area calculation; the point tools read them.
    std::vector<PlotFigure>& plotFigures() { return m_plotFigures; }
    // What the drawing window needs of the open document and the main window.
    DrawingViewServices drawingViewServices();
    // The rows of a table grid changed (a committed cell, a paste, a row
    // command): its coordinate cells that do not read as numbers are shown in red.
    void gridRowsChanged(GridModel& grid, int element);

    // --- DocumentOperations ---
    DocumentRead readDocumentFile(const QString& path) override;
    void resetToNewDocument() override;
    void fillDefaultTable(const DefaultTableRows& table) override;
    void finishNewDocument() override;
    DocumentWriteResult writeDocumentFile(const QString& path, UnwritableCharacters unwritable,
                                          const FileCalls& calls) override;
    int writeValueLists() override;
    void writeTableSettings() override;
    void storeRememberedSectionValues() override;
    void hideOverlayEditors() override;
    bool commitPlacedEditor() override;
    QList<PointRowTexts> pointRowsOfPlan() const override;
    QString planFilesFolder() const override;
    bool allFilesInOneFolder() const override;
    QString planFolder() const override;
    void setPlanFolder(const QString& folder) override;

    // --- DocumentSink (the document reader) ---
    void resetDocument() override;
    void setPlanName(const QString& planName) override;
    void setCopyCount(int kind, int count) override;
    void setCopyPresent(int kind, int copy, bool present) override;
    void setCopyPrinted(int kind, int copy, bool printed) override;
    void setRaster(int kind, int copy, const DocumentFileRaster& raster) override;
    void buildSectionPages() override;
    bool setFieldValue(int element, const FieldValue& value) override;
    void setTableRowCount(int element, int rows) override;
    bool setTableCell(int element, int row, int column, const QString& text, int columnKind) override;
    void layoutAllPages() override;
    void finishOpening() override;

    // --- DocumentPagesHooks ---
    void openLists(bool newestCopyOnly, int kind) override;
    void openTableLists() override;
    void refreshTitle() override;
    void pressToolbarButton(const QString& key) override;
    void browseFieldValue(int element) override;

    // --- The pickers of the browse fields ---
    void choosePictureFile(int element) override;
    void chooseClassifierDatabase(int element) override;

    // --- Settings of the page layout and of the settings section ---
    void loadTableSettings() override;
    void applyTableColumnWidths(double width, bool& applyPercentages, bool& keepPercentages) override;
    void applySingleFolderOption(bool userChanged) override;
    void rememberSettingsValues() override;

    // --- Field events ---
    bool fillingDocument() const override { return m_replacing; }
    void rememberXmlParameters() override { rememberSettingsValues(); }
    void columnWidthSettingClicked(bool ticked) override;
    void showLandUseMenu(int element, const QPoint& globalPosition) override;
    FieldEvents& fieldEvents() { return *m_fieldEvents; }
    CellEditing& cellEditing() { return *m_cellEditing; }

    // The XML output values last gathered from the settings section.
    const std::optional<XmlOutputParameters>& xmlOutputParameters() const { return m_xmlParameters; }

private:
    void connectToWindow();
    void showSelectedTab();
    void relayoutPage();
    void loadRememberedSectionValues();
    Prompts& prompts();
    SettingsStore& settings();
    QList<SectionTab> sectionTabs() const;
    int settingsElement(const QString& key) const;
    // Entering cell (1, 1) with the whole first data column selected: the drawing's contour sort.
    void sortContours(GridModel& grid, const QString& tableKey);
    // The drawing command: collects the selected copy and opens the drawing window.
    void showDrawing();
    // Shows the notices of the value lists and table settings read while the
    // pages were built (see m_pageBuildNotices), once the command that built
    // them has ended: no message comes up while the pages are half built.
    void showPageBuildNotices();

    MainWindow& m_window;
    // Stand-ins when the window's context has no prompts or settings.
    std::unique_ptr<Prompts> m_ownPrompts;
    MemorySettingsStore m_noSettings;
    DocumentDefinition m_definition;
    DocumentState m_state;
    QPointer<DocumentPages> m_pages;
    // How a settings window in document mode finds the main window by its caption.
    std::unique_ptr<PagesOwnerWindow> m_asOwner;
    std::unique_ptr<PageValues> m_values;
    FieldEvents* m_fieldEvents = nullptr;  // a child of this object
    CellEditing* m_cellEditing = nullptr;  // a child of this object
    std::unique_ptr<WindowPickerHost> m_pickerHost;
    std::unique_ptr<SymbolChooser> m_symbolChooser;
    std::unique_ptr<SymbolInsertion> m_symbols;
    // Raised while a file is read into the pages or a new document is
    // filled: the program's own writes are no user changes.
    bool m_replacing = false;
    std::optional<XmlOutputParameters> m_xmlParameters;
    ListFileCache m_listFiles;
    // The notices of the table settings read while the pages were built; the
    // value lists' are kept by m_listFiles.
    QList<FileNotice> m_pageBuildNotices;
    DrawingLists m_drawing;
    std::vector<PlotFigure> m_plotFigures;
};

// Creates the open document of the window and connects it: the document
// operations, the window's document hooks, the page controls of the mouse
// wheel and the toolbar commands of the pages. Call before load().
OpenDocument* attachOpenDocument(MainWindow& window);

}  // namespace veredan
