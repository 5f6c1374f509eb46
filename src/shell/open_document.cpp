/*
 * Ties an open document to its main window: it owns the definition, the state, the pages and the
 * editing helpers, and connects the window's commands to them. Opening a file runs through
 * readDocumentFile, which passes this object to the reader as the sink; the reader's calls then
 * fill the state and the pages. The pages call back through their hooks for lists, titles and
 * pickers. Two flags mark changes made by the program: m_replacing and bGridUpdating, both raised
 * by scope objects. Notices gathered while pages are built wait until showPageBuildNotices shows
 * them together.
 */
#include "shell/open_document.h"

#include "shell/calculation_host.h"
#include "editing/field_pickers.h"
#include "shell/raster_menu.h"
#include "shell/map_info_menu.h"
#include "shell/print_commands.h"

#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QTabBar>

#include <utility>

#include "document/element_numbers.h"
#include "document/every_tab_layout.h"
#include "document/style_cell_painting.h"
#include "editing/cell_editing/cell_editing.h"
#include "editing/row_commands/row_commands.h"
#include "editing/popup_lists.h"
#include "editing/symbol_dialog.h"
#include "editing/symbol_insertion.h"
#include "drawing/contour_sort.h"
#include "drawing/drawing_collector.h"
#include "drawing/drawing_command.h"
#include "drawing/drawing_view_window_launcher.h"
#include "drawing/wrong_coordinates.h"
#include "platform/file_notice.h"
#include "platform/grid_model.h"
#include "platform/grid_operations.h"
#include "platform/grid_view.h"
#include "platform/prompts.h"
#include "platform/qt_long_work.h"
#include "platform/settings_store.h"
#include "shell/coordinate_import_menu.h"
#include "shell/files/document_file.h"
#include "shell/files/document_file_format.h"
#include "document/remembered_values.h"
#include "document/table_settings_file.h"
#include "shell/cadastral_import_menu.h"
#include "shell/grid_commands.h"
#include "shell/document_commands.h"
#include "shell/land_use_texts.h"
#include "shell/main_window.h"
#include "shell/page_settings/single_folder_option.h"
#include "document/default_tables.h"
#include "document/table_column_widths.h"
#include "shell/page_values.h"
#include "shell/raster_mapping.h"
#include "shell/user_manual.h"
#include "shell/window_picker_host.h"

namespace veredan {

namespace {

// The control kind a field must have before fillDefaultTable writes rows to it.
const QString kTableKind = QStringLiteral("Таблица");

// Raises a flag for its lifetime and puts back what it was.
class FlagRaiser {
public:
    // Keeping the old value lets raisers nest: an inner one that finds the flag already true puts
    // back true, and the outer one returns it to false.
    explicit FlagRaiser(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~FlagRaiser() { m_flag = m_previous; }
    FlagRaiser(const FlagRaiser&) = delete;
    FlagRaiser& operator=(const FlagRaiser&) = delete;

private:
    bool& m_flag;
    bool m_previous;
};

// The runs of fields whose remembered values a new document gets, in order:
// section, first field key, last field key ("-1": to the end of the section).
struct RememberedRun {
    // UTF-8 literals held as plain pointers, which lets the table below be constexpr; they become
    // QString where the runs are walked.
    const char* section;
    const char* firstKey;
    const char* lastKey;
};
// Loading and storing both walk this table, so a run added here is saved as well as restored. A
// run whose first and last keys are equal, like the first one, covers a single field.
constexpr RememberedRun kRememberedRuns[] = {
    {"Титульный", "ШБТитульный", "ШБТитульный"},
    {"Титульный", "ТЛПодготовилПлан", "ТЛПодготовилПлан"},
    {"Титульный", "ТЛРасшифровкаПодписи", "ТЛКемПредставлен"},
    {"Настройки", "СДПечататьСтр", "-1"},
    {"Чертеж", "ШБЧертеж", "-1"},
    {"Участок", "ШБУчасток", "-1"},
    {"ОКС", "ШБОКС", "-1"},
    {"Разделение", "ШБРазделение", "-1"},
};

}  // namespace

// Parts are made in the order they depend on each other: prompts and settings, then the pages,
// then the helpers that take the pages. Connecting to the window comes last, because the commands
// and hooks reach into all these members.
OpenDocument::OpenDocument(MainWindow& window)
    : QObject(&window),
      m_window(window),
      m_definition(DocumentDefinition::buildBuiltin()),
      m_listFiles([&window](const QString& path, qint64 maxBytes) {
          return readTextFile(path, maxBytes, window.context().files());
      }) {
    const AppContext& context = window.context();
    // Made just when the context has no prompts of its own; prompts() relies on the same choice
    // later.
    m_ownPrompts = context.prompts ? nullptr : std::make_unique<QtPrompts>(&window, kApplicationTitle);
    Prompts& prompts = context.prompts ? *context.prompts : *m_ownPrompts;
    // The pages take a reference, so a member stands in when the context has no store.
    SettingsStore& settings = context.settings ? *context.settings : m_noSettings;

    m_pages = new DocumentPages(m_definition, m_state, prompts, window.status(), settings, window.pageArea());
    m_pages->setObjectName(QStringLiteral("DocumentPages"));
    m_asOwner = std::make_unique<PagesOwnerWindow>(window, *m_pages, false);
    attachOwnerWindow(window, *m_asOwner);
    if (QLayout* layout = window.pageArea()->layout()) layout->addWidget(m_pages);
    m_values = std::make_unique<PageValues>(*m_pages, m_state);
    // openLists dereferences m_values, which is why the hooks are set after it is made. It also
    // uses m_fieldEvents and m_cellEditing, so no section pages may be built until the constructor
    // has made those as well.
    m_pages->setHooks(this);
    m_fieldEvents = new FieldEvents(*m_pages, *this, this);
    m_fieldEvents->setPrompts(&prompts);
    m_pickerHost = std::make_unique<WindowPickerHost>(window, *m_pages, prompts);
    m_cellEditing = new CellEditing(*m_pages, prompts, window.rememberedFolders().sTxtLineW,
                                    CellEditingHooks{[this] {
                                                         // The flag is set in the state itself; the same
                                                         // flags are handed to the window by
                                                         // attachDocumentFlags further down.
                                                         m_state.flags.bModified = true;
                                                         refreshTitle();
                                                     },
                                                     [this] { return fillingDocument(); },
                                                     [this](GridModel& grid, const QString& tableKey) {
                                                         sortContours(grid, tableKey);
                                                     },
                                                     m_pickerHost.get()},
                                    this);
    // Row changes made through cell editing go through the same coordinate check that
    // finishOpening runs over the drawing's point tables.
    m_cellEditing->setGridRowsChanged([this](GridModel& grid, int element) { gridRowsChanged(grid, element); });
    m_symbolChooser = std::make_unique<DialogSymbolChooser>(&window, [this] {
        // Written with this-> because the constructor's local variable of the same name hides the
        // member function.
        openUserManual(m_window.context().programFolder, this->prompts(), documentOpener(m_window.context()));
    });
    // Takes the chooser by dereferencing it, so the chooser has to exist first.
    m_symbols = std::make_unique<SymbolInsertion>(*m_pages, prompts, window.status(), *m_symbolChooser);
    m_window.attachDocumentFlags(m_state.flags);
    connectToWindow();
}

OpenDocument::~OpenDocument() {
    // The document is a child of the window and goes with it; the window is
    // half destroyed by then and is not touched. The pages go first: they
    // refer to the definition and the state held here.
    // The field events watch the pages' controls: they go before the pages, so
    // no control destroyed with the pages reaches them.
    delete m_fieldEvents;
    m_fieldEvents = nullptr;
    // It was built on the pages and watches their grids, so it goes before them as well.
    delete m_cellEditing;
    m_cellEditing = nullptr;
    // Only the window's property is cleared (its object part is whole): no
    // lookup may reach the owner once the pages are gone.
    detachOwnerWindow(m_window);
    if (m_pages) {
        // Cleared first, so that nothing the pages do while being destroyed calls back into an
        // object that is itself being destroyed.
        m_pages->setHooks(nullptr);
        delete m_pages.data();
    }
}

// The window becomes the QObject parent and deletes the document, so the caller need not keep or
// free the pointer.
OpenDocument* attachOpenDocument(MainWindow& window) { return new OpenDocument(window); }

// Called once, at the end of the constructor. The closures registered here capture this and use
// its members when they run, not now.
void OpenDocument::connectToWindow() {
    m_window.setDocumentOperations(this);
    connectPrintCommands(m_window, *this);
    connectCoordinateImport(m_window, *this);
    connectMapInfoImport(m_window, *this);
    // One closure serves the toolbar, the menu and the hot key, so all three behave alike. The
    // host is made anew for each calculation.
    const auto calculate = [this] {
        PagesCalculationHost host(m_window, *this);
        RunCalculation(host, prompts());
    };
    m_window.commands().connect(QStringLiteral("Calculate"), calculate);
    m_window.menuCommands().connect(QStringLiteral("Calculate"), calculate);
    m_window.hotKeyCommands().calculate = calculate;

    DocumentHooks hooks;
    hooks.buildDefinition = [this] {
        FileNotice notice;
        // Assigned into the existing member and not replaced by a new object, because the pages
        // refer to m_definition for their whole life.
        m_definition = BuildDocumentDefinition(m_window.context().programFolder, &notice);
        showFileNotice(prompts(), notice);
    };
    hooks.showSelectedTab = [this] { showSelectedTab(); };
    hooks.relayoutPage = [this] { relayoutPage(); };
    hooks.showHints = [this](int code) { m_pages->Подсказка(code); };
    // A focused grid view gives its own model. An overlay editor is no GridView, so with the focus
    // there the pages' FGIndex tells which grid is meant. The result may be null, and both hooks
    // below test for that.
    const auto wheelGridOf = [this](QWidget* active) -> GridModel* {
        if (const auto* view = qobject_cast<GridView*>(active)) return view->gridModel();
        return m_pages->grid(m_pages->FGIndex());
    };
    hooks.wheelGrid = [wheelGridOf](QWidget* active) -> std::optional<WheelGridState> {
        const GridModel* grid = wheelGridOf(active);
        if (!grid) return std::nullopt;
        return WheelGridState{grid->rows(), grid->row()};
    };
    hooks.setWheelGridRow = [wheelGridOf](QWidget* active, int row) {
        if (GridModel* grid = wheelGridOf(active)) grid->setRow(row);
    };
    hooks.keepColumnWidths = [this] { return KeepColumnWidthsTicked(*m_pages); };
    m_window.setDocumentHooks(std::move(hooks));
    m_window.setPageControls(m_pages->tabStrip(), m_pages->pageScrollBar());
    connectCadastralImport(m_window, *this);
    connectGridCommands(m_window, *this);

    // The toolbar commands the pages carry out.
    CommandDispatcher& commands = m_window.commands();
    // Adding or deleting a section copy can make the pages ask for their lists again. Problems met
    // in those reads are collected on the way and shown after the command, not in the middle of
    // the build.
    commands.connect(QStringLiteral("RAdd"), [this] {
        QString selectedSection;
        m_pages->ДобавитьРаздел(selectedSection, false);
        showPageBuildNotices();
    });
    commands.connect(QStringLiteral("RDel"), [this] {
        m_pages->DeleteSectionCopy();
        showPageBuildNotices();
    });
    commands.connect(QStringLiteral("Undo"), [this] { m_pages->UndoActiveField(); });
    // The focus is looked up when the command runs, so the symbol goes to the field in use at that
    // moment.
    commands.connect(QStringLiteral("keySim"), [this] { m_symbols->run(activeFieldControl(QApplication::focusWidget())); });
    connect(&m_window, &MainWindow::landUseItemChosen, this,
            [this](int element, int index) { appendPopupItem(*m_pages, element, landUseTexts(), index); });

    // The drawing window: toolbar "keyView" and F5.
    commands.connect(QStringLiteral("keyView"), [this] { showDrawing(); });
    m_window.hotKeyCommands().showDrawing = [this] { showDrawing(); };
    connectRasterCommands(m_window, *this);
}

// The pointers in the result lead into this object, the window and the context, so it must not
// outlive them. The tab caption is a snapshot of the current tab, which is why showDrawing asks
// for new services at each call.
DrawingViewServices OpenDocument::drawingViewServices() {
    DrawingViewServices services;
    services.settings = &settings();
    services.prompts = &prompts();
    services.document = &m_state;
    services.tabCaption = m_pages->tabStrip()->tabText(m_pages->tabStrip()->currentIndex());
    // Copied by value into the closure below, which then needs neither the context nor this
    // object.
    const QString programFolder = m_window.context().programFolder;
    services.resolveRasterPath = [programFolder](const QString& path) { return resolveRasterFile(path, programFolder); };
    services.markModified = [this] {
        m_window.setModified(true);
        refreshTitle();
    };
    services.remembered = &m_window.rememberedFolders();
    return services;
}

void OpenDocument::showDrawing() {
    const DrawingViewServices services = drawingViewServices();
    DrawingViewWindowLauncher launcher(services, m_definition.bGraphicSectionKinds, &m_window);
    // m_drawing is a member, and the same object is handed to SortContours, so the drawing and the
    // contour sort work on shared data.
    ShowDrawing(*m_pages, m_drawing, prompts(), launcher, services.markModified);
    // The write-back hides the cell editors and leaves them hidden: the cell
    // it addressed last is no cell the user chose.
    m_cellEditing->keepEditorOffAfterCommand();
}

void OpenDocument::showPageBuildNotices() {
    // The exchange empties the queue as it is read, so a queued notice is shown once. Notices from
    // the list files come first, then those queued by loadTableSettings.
    showFileNotices(prompts(), m_listFiles.takeNotices() + std::exchange(m_pageBuildNotices, {}));
}

// Asked of the context at each call. m_ownPrompts exists only if the context had no prompts when
// this object was constructed, so a context that had them then must go on having them.
Prompts& OpenDocument::prompts() {
    const AppContext& context = m_window.context();
    return context.prompts ? *context.prompts : *m_ownPrompts;
}

// Unlike m_ownPrompts, the fallback here is a plain member and exists whatever the context held at
// construction.
SettingsStore& OpenDocument::settings() {
    const AppContext& context = m_window.context();
    return context.settings ? *context.settings : m_noSettings;
}

// Until the grids' full enter-cell handling lands, this is its step that
// sorts the contours of a points table.
void OpenDocument::sortContours(GridModel& grid, const QString& tableKey) {
    // A raised flag means that code is filling or checking grids, so a selection change caused by
    // that starts no sort. Otherwise the sort runs just when the whole first column is selected.
    if (m_state.bGridUpdating.isRaised() || !IsWholeFirstColumnSelected(grid)) return;
    const ContourSortContext sort{prompts(),
                                  m_pages->styleImages(),
                                  m_state.bGridUpdating,
                                  m_cellEditing->selectingCell(),
                                  [this] { m_pages->УбратьКомбо(); },
                                  [this] {
                                      m_window.setModified(true);
                                      refreshTitle();
                                  }};
    SortContours(grid, tableKey, m_drawing, sort);
}

void OpenDocument::showSelectedTab() {
    // Set before TS1_Click, so the tab is shown with the panel already in the state the toolbar
    // button has.
    m_pages->setInfoPanelShown(m_window.toolbar()->informationPanelPressed());
    m_pages->TS1_Click();
    // From now on a resize lays the page out and the panel shows hints.
    m_pages->setFormLoaded(true);
}

void OpenDocument::relayoutPage() {
    // The information-panel button has been toggled already when its command runs.
    m_pages->setInfoPanelShown(m_window.toolbar()->informationPanelPressed());
    m_pages->Form_Resize();
}

// --- DocumentOperations ---

DocumentRead OpenDocument::readDocumentFile(const QString& path) {
    // This raiser and the guard below are scope objects, so each return, including those of an
    // abandoned or failed read, puts both flags back.
    FlagRaiser replacing(m_replacing);
    m_listFiles.forget();
    // Raised for the whole read: the pages switch tabs while they are built,
    // and no question of a section (the optional-section offer) may come up.
    GridUpdateGuard gridUpdating(m_state.bGridUpdating);
    const AppContext& context = m_window.context();
    DocumentOpenSettings settings;
    settings.programFolder = context.programFolder;
    Prompts& prompts = context.prompts ? *context.prompts : *m_ownPrompts;
    QtLongWorkRunner longWork(&m_window, QStringLiteral("Открытие файла"));
    longWork.watchProgress(context.openProgressWatcher);
    // Passing *this as the sink means that the DocumentSink methods below are called back during
    // this one call, with both flags raised.
    const DocumentOpenResult result =
        openDocumentFile(path, m_definition, settings, *this, m_window.status(), prompts, &longWork, context.files());
    // Shown before the result is looked at, so an open that failed still reports what it met in
    // the list files.
    showPageBuildNotices();
    // Tested before opened, so that an abandoned read is told apart from one that left the
    // document untouched.
    if (result.abandoned) return DocumentRead::Abandoned;
    if (!result.opened) return DocumentRead::Untouched;
    // Reached after a successful open, so a failed one leaves the remembered folder as it was.
    if (!result.fileFolder.isEmpty()) m_window.rememberedFolders().sOpenPath = result.fileFolder;
    return result.fromCopy ? DocumentRead::ReplacedFromCopy : DocumentRead::Replaced;
}

void OpenDocument::resetToNewDocument() {
    FlagRaiser replacing(m_replacing);
    // Comes before the pages are built, because the build asks for the lists through openLists.
    m_listFiles.startAnew();
    m_pages->ResetDocument();
    m_pages->BuildSectionPages(false, 0);
    layoutAllPages();
    // The values are written into the fields' controls, so the pages have to be built by now.
    loadRememberedSectionValues();
    showPageBuildNotices();
    // The pages of the plan left are gone: the memory they took goes back to the system, not kept for later.
    m_window.context().releaseMemory();
}

QList<SectionTab> OpenDocument::sectionTabs() const { return sectionTabsOf(*m_pages); }

void OpenDocument::loadRememberedSectionValues() {
    const SettingsStore* settings = m_window.context().settings;
    if (!settings) return;
    const QList<SectionTab> tabs = sectionTabs();
    PageValueTexts values(*m_pages);
    for (const RememberedRun& run : kRememberedRuns) {
        loadRememberedValues(m_definition, *settings, tabs, QString::fromUtf8(run.section),
                             QString::fromUtf8(run.firstKey), QString::fromUtf8(run.lastKey), values);
    }
}

void OpenDocument::fillDefaultTable(const DefaultTableRows& table) {
    const int field = m_definition.НомерЗакладки(table.fieldKey);
    // The key must name a table field exactly, letter case included.
    if (field < 0 || m_definition.sFieldKeys.value(field) != table.fieldKey ||
        m_definition.sFieldControlKinds.value(field) != kTableKind || table.rows.isEmpty())
        return;
    // The rows go into the first copy of the section.
    GridModel* grid = m_pages->grid(elementNumber(1, field));
    if (!grid) return;
    FlagRaiser replacing(m_replacing);
    // Kept raised while the rows are written, so sortContours does not react to the filling.
    GridUpdateGuard gridUpdating(m_state.bGridUpdating);
    fillDefaultTableGrid(*grid, table);
}

void OpenDocument::finishNewDocument() {
    FlagRaiser replacing(m_replacing);
    // A new document starts on the first tab; finishOpening instead looks for the first section
    // that is present.
    m_pages->selectTab(0);
    ShowBuiltinColumnWidthsUnlessKept(*m_pages, m_definition, m_state);
}

void OpenDocument::loadTableSettings() {
    const FileNotice notice = loadColumnWidths(m_definition, m_window.context().programFolder);
    // Queued and not shown here: the next showPageBuildNotices shows it together with the list
    // file notices.
    if (!notice.isEmpty()) m_pageBuildNotices.append(notice);
}

void OpenDocument::applyTableColumnWidths(double width, bool& applyPercentages, bool& keepPercentages) {
    // applyPercentages is both input and output: its old value goes into the call, and the call's
    // result then replaces it.
    applyPercentages = ApplyTableColumnWidths(*m_pages, m_definition, m_state, width, applyPercentages, keepPercentages);
}

void OpenDocument::applySingleFolderOption(bool userChanged) {
    QString planName = m_window.fileNameBox()->text();
    ApplySingleFolderOption(*m_pages, userChanged, planName, PlanFolders{m_window.context().folder(kPlansFolder)});
    // The option may change the local copy of the name. The box is written just when the name
    // differs, since setting a line edit's text drops its selection and undo history even if the
    // text is the same.
    if (planName != m_window.fileNameBox()->text()) m_window.fileNameBox()->setText(planName);
}

void OpenDocument::rememberSettingsValues() {
    // While a document is loading the values are not final: keep the last ones.
    if (auto parameters = запомнитьПараметрыXML(*m_pages, m_state)) m_xmlParameters = std::move(parameters);
}

DocumentWriteResult OpenDocument::writeDocumentFile(const QString& path, UnwritableCharacters unwritable,
                                                    const FileCalls& calls) {
    QtLongWorkRunner longWork(&m_window, QStringLiteral("Сохранение файла"));
    // A backup of the old file is requested on each save. The result goes back unshown, so
    // reporting a failure is up to the caller.
    return saveDocumentFile(path, m_definition, *m_values, BackupOldFile::Yes, unwritable, &longWork, calls);
}

int OpenDocument::writeValueLists() {
    const QString& folder = m_window.context().programFolder;
    // A list file that could not be read is not in the pages' lists: written back, it would lose what it holds.
    const auto save = [&](const QString& path, auto write) {
        // Both writers take the same arguments, so one closure can guard the two files separately:
        // one unreadable file does not stop the other from being saved.
        return m_listFiles.readFailed(path) ? ListFileWrite{} : write(path, m_definition, *m_values);
    };
    const ListFileWrite fields = save(fieldListFilePath(folder), saveFieldLists);
    const ListFileWrite tables = save(tableListFilePath(folder), saveTableLists);
    showFileNotices(prompts(), {fields.notice, tables.notice});
    // Copies added from now on take the lists as saved.
    m_listFiles.forget();
    // The sum over both files: 2 items left out of the field lists and 1 out of the table lists
    // give 3.
    return fields.itemsLeftOut + tables.itemsLeftOut;
}

// The counterpart of loadRememberedSectionValues: it walks the same runs over the same kind of tab
// list, so the two must be changed together.
void OpenDocument::storeRememberedSectionValues() {
    SettingsStore* settings = m_window.context().settings;
    if (!settings) return;
    const QList<SectionTab> tabs = sectionTabs();
    const PageValueTexts values(*m_pages);
    for (const RememberedRun& run : kRememberedRuns) {
        storeRememberedValues(m_definition, *settings, tabs, QString::fromUtf8(run.section),
                              QString::fromUtf8(run.firstKey), QString::fromUtf8(run.lastKey), values);
    }
}

void OpenDocument::writeTableSettings() {
    // Settings that could not be read are not all in the definition: written back, the rest would be lost.
    if (m_definition.tableSettingsUnread) return;
    showFileNotice(prompts(), saveTableSettings(m_window.context().programFolder, m_definition, *m_values).notice);
}

void OpenDocument::hideOverlayEditors() { m_pages->УбратьКомбо(); }

bool OpenDocument::commitPlacedEditor() { return m_pages->commitPlacedEditor(); }

// Collects the point rows of all present section copies, by copy and then by row. An empty result
// can mean that the table or one of its columns is not in the definition, not just that there are
// no points.
QList<PointRowTexts> OpenDocument::pointRowsOfPlan() const {
    const QString table = QStringLiteral("ЧТочки");
    const int field = m_definition.НомерЗакладки(table);
    if (field < 0 || m_definition.sFieldKeys.value(field) != table) return {};
    const int kind = m_definition.НомерРаздела(m_definition.sFieldSectionKinds.value(field));
    const int designation = m_definition.НомерГрафы(table, QStringLiteral("ППНомерТочки"));
    const int x = m_definition.НомерГрафы(table, QStringLiteral("ППX"));
    const int y = m_definition.НомерГрафы(table, QStringLiteral("ППY"));
    // Column 0 is refused along with a column that was not found.
    if (designation <= 0 || x <= 0 || y <= 0) return {};
    QList<PointRowTexts> rows;
    // A count of 0 still visits copy 1, and a count of 3 visits 1 to 3. Whether a copy really
    // belongs to the plan is decided by copyPresent in the next step.
    for (int copy = 1; copy <= std::max(m_state.copyCount(kind), 1); ++copy) {
        if (!m_state.copyPresent(kind, copy)) continue;
        const GridModel* grid = m_pages->grid(elementNumber(copy, field));
        // The columns come from the definition, but the grid may hold fewer. Testing the largest
        // index covers all three: columns 2, 3 and 5 need at least 6 grid columns.
        if (!grid || std::max({designation, x, y}) >= grid->cols()) continue;
        // Row 0 is the header, so a grid of 3 rows gives rows 1 and 2.
        for (int row = 1; row < grid->rows(); ++row) {
            rows.append({grid->textMatrix(row, designation), grid->textMatrix(row, x), grid->textMatrix(row, y)});
        }
    }
    return rows;
}

int OpenDocument::settingsElement(const QString& key) const {
    const int field = m_definition.НомерЗакладки(key);
    // An unknown key gives kNoElement and not a number worked out from a negative field. The
    // readers below turn a missing value into an empty string or false, so they cannot tell an
    // absent field from an empty one.
    return field < 0 ? kNoElement : elementNumber(1, field);
}

QString OpenDocument::planFilesFolder() const {
    return m_pages->fieldText(settingsElement(QStringLiteral("МППутьФайлМП"))).value_or(QString());
}

bool OpenDocument::allFilesInOneFolder() const {
    return m_pages->fieldChecked(settingsElement(QStringLiteral("МПВсеФайлыОдинПуть"))).value_or(false);
}

QString OpenDocument::planFolder() const {
    return m_pages->fieldText(settingsElement(QStringLiteral("МППутьПлана"))).value_or(QString());
}

void OpenDocument::setPlanFolder(const QString& folder) {
    // Raised because the program writes this field, not the user, as in fillDefaultTable.
    FlagRaiser replacing(m_replacing);
    m_pages->setFieldText(settingsElement(QStringLiteral("МППутьПлана")), folder);
}

// --- DocumentSink ---

void OpenDocument::resetDocument() {
    // The pages' lists begin empty: the list files are read into them again.
    m_listFiles.startAnew();
    m_pages->ResetDocument();
}

void OpenDocument::setPlanName(const QString& planName) { m_window.fileNameBox()->setText(planName); }

void OpenDocument::setCopyCount(int kind, int count) { m_state.setCopyCount(kind, count); }

void OpenDocument::setCopyPresent(int kind, int copy, bool present) { m_state.setCopyPresent(kind, copy, present); }

void OpenDocument::setCopyPrinted(int kind, int copy, bool printed) { m_state.setCopyPrinted(kind, copy, printed); }

void OpenDocument::setRaster(int kind, int copy, const DocumentFileRaster& raster) {
    // Where the state has no record for this kind and copy, the raster from the file is dropped.
    if (RasterRecord* record = m_state.raster(kind, copy)) *record = toRasterRecord(raster);
}

void OpenDocument::buildSectionPages() { m_pages->BuildSectionPages(false, 0); }

// Returns false when the pages do not take the value. Tables do so as well, because their contents
// arrive through setTableRowCount and setTableCell.
bool OpenDocument::setFieldValue(int element, const FieldValue& value) {
    switch (value.kind) {
    case ValueKind::Text:
        if (!m_pages->setFieldText(element, value.text)) return false;
        // The caret stands at the start of the restored text.
        if (auto* edit = qobject_cast<QLineEdit*>(m_pages->control(element, kElementMain))) edit->setCursorPosition(0);
        return true;
    case ValueKind::Combo:
        return m_pages->setFieldText(element, value.text);
    case ValueKind::Date:
        return m_pages->setFieldDate(element, value.date);
    case ValueKind::CheckBox:
        return m_pages->setFieldChecked(element, value.checked);
    case ValueKind::Table:
    case ValueKind::None:
        break;
    }
    return false;
}

// This step just grows a grid: one with 5 rows asked for 3 keeps its 5. A row count smaller than
// the grid's own therefore removes nothing.
void OpenDocument::setTableRowCount(int element, int rows) {
    // One step per table; the closing steps of the open number the rows.
    if (GridModel* grid = m_pages->grid(element); grid && grid->rows() < rows) grid->setRows(rows);
}

bool OpenDocument::setTableCell(int element, int row, int column, const QString& text, int columnKind) {
    GridModel* grid = m_pages->grid(element);
    // Missing rows can be added below, but missing columns cannot, so a column beyond the grid is
    // refused. Row 0 is accepted, column 0 is not.
    if (!grid || row < 0 || column <= 0 || column >= grid->cols()) return false;
    if (const int oldRows = grid->rows(); oldRows < row + 1) {
        // Grows just far enough for the cell: writing to row 5 of a 3-row grid gives 6 rows. If
        // the grid refuses to grow, nothing is written and the caller gets false.
        if (!grid->setRows(row + 1)) return false;
        // The rows above are numbered already: number the new ones only, so a
        // table read row by row costs time in proportion to its rows.
        RenumberGridRows(*grid, oldRows + 1);
    }
    grid->setTextMatrix(row, column, text);
    // Done after the text is in the grid, because the painting call is given the cell's position
    // and not its text.
    if (columnKind >= 1 && columnKind <= 3)
        PaintStyleCell(grid, row, column, m_state.bGridUpdating, m_pages->styleImages());
    return true;
}

void OpenDocument::layoutAllPages() { LayOutEveryTab(*m_pages); }

void OpenDocument::gridRowsChanged(GridModel& grid, int element) {
    const GridUpdateGuard guard(m_state.bGridUpdating);
    // The element is reduced to its field, so the copies of a section share one table key and are
    // checked alike.
    ShowWrongCoordinates(grid, m_definition.sFieldKeys.value(fieldIndexOfElement(element)));
}

// Closes an open in a fixed order: rows are numbered, coordinates checked, a tab chosen, column
// widths settled, and then the settings values remembered.
void OpenDocument::finishOpening() {
    RenumberAllGrids(*m_pages);
    for (const DrawingTableConfig& table : BuiltinDrawingTables()) {
        const int field = m_definition.НомерЗакладки(table.pointTable);
        const int kind = m_definition.НомерРаздела(m_definition.sFieldSectionKinds.value(field));
        // A point table the definition does not have gives a negative field, and the condition
        // then ends the loop before its first pass.
        for (int copy = 1; field >= 0 && copy <= std::max(m_state.copyCount(kind), 1); ++copy) {
            if (GridModel* grid = m_pages->grid(elementNumber(copy, field))) gridRowsChanged(*grid, elementNumber(copy, field));
        }
    }
    // The open shows the first section the plan holds (not an absent optional one).
    int firstPresent = 0;
    // If tab 0 is absent and tab 1 is present, tab 1 is chosen. If no tab is present, the choice
    // stays at 0.
    for (int tab = 0; tab < m_pages->tabStrip()->count(); ++tab) {
        if (m_state.copyPresent(m_definition.НомерРаздела(m_pages->tabKey(tab)), m_pages->tabCopy(tab))) {
            firstPresent = tab;
            break;
        }
    }
    m_pages->selectTab(firstPresent);
    ShowBuiltinColumnWidthsUnlessKept(*m_pages, m_definition, m_state);
    rememberSettingsValues();
}

// --- DocumentPagesHooks ---

void OpenDocument::openLists(bool newestCopyOnly, int kind) {
    openFieldLists(m_listFiles.read(fieldListFilePath(m_window.context().programFolder), 2), m_definition,
                   newestCopyOnly, kind, *m_values, m_window.status());
    // The pages ask for the lists right after they have built controls.
    m_fieldEvents->watchControls();
    // A later build can bring new grids, so the watching is renewed with each request for lists.
    m_cellEditing->watchGrids();
}

void OpenDocument::openTableLists() {
    // The namespace is spelled out because the member of the same name hides the free function;
    // without it the call would look for a member taking these arguments.
    veredan::openTableLists(m_listFiles.read(tableListFilePath(m_window.context().programFolder), 3), m_definition,
                            *m_values, m_window.status());
}

void OpenDocument::refreshTitle() {
    // The window may have no document commands yet, and then there is no title to refresh.
    if (DocumentCommands* commands = m_window.documentCommands()) commands->refreshTitle();
}

void OpenDocument::pressToolbarButton(const QString& key) { m_window.dispatchToolbarButton(key); }

void OpenDocument::browseFieldValue(int element) {
    BrowseFieldValue(FieldBrowseContext{*m_pages, *m_pickerHost, settings(), *this, kTemplatesFolder}, element);
}

void OpenDocument::choosePictureFile(int element) { ChoosePictureFile(*m_pickerHost, *m_pages, element, false); }

void OpenDocument::chooseClassifierDatabase(int element) { ChooseClassifierDatabase(*m_pickerHost, *m_pages, element); }

// --- Field events ---

void OpenDocument::columnWidthSettingClicked(bool ticked) {
    // This notice is shown at once, unlike the one from loadTableSettings, which waits in the
    // queue.
    showFileNotice(prompts(), ColumnWidthSettingChanged(*m_pages, m_definition, m_state,
                                                        m_window.context().programFolder, ticked));
}

// Just opens the menu. The choice comes back later through the window's landUseItemChosen signal,
// whose handler in connectToWindow appends the text to the field.
void OpenDocument::showLandUseMenu(int element, const QPoint& globalPosition) {
    m_window.showLandUseMenu(element, globalPosition);
}

}  // namespace veredan
