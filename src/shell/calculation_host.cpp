/*
 * Answers the calculation command's questions about the open document and carries out its changes.
 * Fields and tables are named by element numbers, made of a copy's base in thousands plus the
 * position of the field's key in the template. The command starts from the focused element, turns
 * it into a key, and finds related elements of the same copy from their keys. Most calls pass
 * straight to the pages, the window or the document; the drawing scale service is built on first
 * use and then kept.
 */
#include "shell/calculation_host.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

#include "document/document_pages.h"
#include "document/element_registry.h"
#include "drawing/connections_dialog.h"
#include "platform/office/office_conversion_service.h"
#include "platform/office/office_converter.h"
#include "platform/qt_long_work.h"
#include "platform/special_folders.h"
#include "platform/status_sink.h"
#include "shell/drawing_scale_service.h"
#include "shell/main_window.h"
#include "shell/open_document.h"

namespace veredan {

PagesCalculationHost::PagesCalculationHost(MainWindow& window, OpenDocument& document)
    : m_window(window), m_document(document), m_pages(document.pages()) {}

// Defined here because the owned classes are only declared in the header, and their deletion needs
// the full types. Members go in reverse order: the scale, then the converter, then the runner it
// was given.
PagesCalculationHost::~PagesCalculationHost() = default;

DrawingScaleService* PagesCalculationHost::drawingScale() {
    // The scale is made last, so testing it alone covers all three objects. The order is fixed, as
    // each is passed to the next. The context's prompts must be set before the first call.
    if (!m_scale) {
        m_longWork = std::make_unique<QtLongWorkRunner>(&m_window, QStringLiteral("Масштаб чертежа"));
        m_converter = std::make_unique<OfficeConversionService>(m_window.libreOffice(), *m_longWork);
        m_scale = std::make_unique<PagesDrawingScale>(m_pages, m_document.drawingLists(), *m_window.context().prompts,
                                                      m_window.context().programFolder, *m_converter);
    }
    return m_scale.get();
}

// Climbs from the focused widget to the nearest one with an element number. With no focus at all
// the answer is the table last entered; -1 means the focus is on something that belongs to no
// element.
int PagesCalculationHost::currentElement() const {
    const QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) return m_pages.FGIndex();
    for (const QWidget* w = focus; w != nullptr; w = w->parentWidget()) {
        const QString wName = w->objectName();
        // Cell editors are recognised by name before their number is looked at, so they answer
        // with the current table even if they or a parent carry a number.
        if (wName == QLatin1String("CmU2") || wName == QLatin1String("ICm1") || wName == QLatin1String("txtEdit") ||
            wName == QLatin1String("CmT"))
            return m_pages.FGIndex();
        const int element = ЭлементНомер(w);
        if (element >= 0) return element;
        // The pages widget itself is still examined before the climb stops. When the focus is
        // outside the pages, the climb ends at the topmost widget instead.
        if (w == &m_pages) break;
    }
    return -1;
}

QString PagesCalculationHost::fieldKey(int element) const {
    const QStringList& keys = m_pages.definition().sFieldKeys;
    // Element 2007 gives index 7, the same key as element 7. The remainder keeps the sign, so -1
    // stays negative and yields an empty key.
    const int index = element % 1000;
    return index >= 0 && index < keys.size() ? keys.at(index) : QString();
}

// The reverse of fieldKey: index 7 with copy base 2000 gives 2007. An unknown key gives -1
// whatever the base.
int PagesCalculationHost::elementOf(const QString& key, int copyBase) const {
    const int index = m_pages.definition().НомерЗакладки(key);
    return index < 0 ? -1 : copyBase + index;
}

// An element without text reads as an empty string, so callers cannot tell it from an empty field.
QString PagesCalculationHost::fieldText(int element) const { return m_pages.fieldText(element).value_or(QString()); }
void PagesCalculationHost::setFieldText(int element, const QString& text) { m_pages.setFieldText(element, text); }
GridModel* PagesCalculationHost::grid(int element) { return m_pages.grid(element); }
void PagesCalculationHost::clearTable(int element) { m_pages.ОчиститьТаблицу(m_pages.grid(element)); }
void PagesCalculationHost::setStatus(const QString& text) { m_pages.status().showStatus(text); }
bool PagesCalculationHost::modified() const { return m_window.isModified(); }
void PagesCalculationHost::markModified() { m_window.setModified(true); }
void PagesCalculationHost::refreshTitle() { m_document.refreshTitle(); }
void PagesCalculationHost::hideCellEditors() { m_pages.УбратьКомбо(); }

bool PagesCalculationHost::openLineDialog(int element) {
    GridModel* lines = m_pages.grid(element);
    // The points table is sought in the same copy as the lines table: for element 2012 the base is
    // 2012 - 12 = 2000.
    const int points = elementOf(PointsTableOfLinesTable(fieldKey(element)), element - element % 1000);
    if (!lines || points < 0 || !m_window.context().prompts) return false;
    ConnectionsContext context;
    context.points = m_pages.grid(points);
    context.lines = lines;
    context.prompts = m_window.context().prompts;
    context.pictures = &m_pages.styleImages();
    context.gridUpdating = &m_pages.state().bGridUpdating;
    context.defaultLineStyle = m_window.newPointStyles().sNewLineStyle;
    context.defaultLineColor = m_window.newPointStyles().sNewLineColor;
    context.remembered = &m_window.rememberedFolders();
    // The callbacks hold this host and the lines model, so both must exist for as long as the
    // dialog may call them.
    context.clearLines = [this, lines] { m_pages.ОчиститьТаблицу(lines); };
    context.afterAdding = [this] {
        m_window.update();
        m_pages.УбратьКомбо();
        markModified();
        refreshTitle();
    };
    OpenConnectionsDialog(std::move(context), &m_window);
    // True tells that the dialog was opened, not that any line was added.
    return true;
}
void PagesCalculationHost::showLandUseMenu(int element) { m_window.showLandUseMenu(element, QCursor::pos()); }
// Replaces the figures of an earlier calculation as a whole.
void PagesCalculationHost::keepPlotFigures(std::vector<PlotFigure> figures) { m_document.plotFigures() = std::move(figures); }
QString PagesCalculationHost::programFilesFolder() const { return qEnvironmentVariable("ProgramFiles"); }
QString PagesCalculationHost::documentsFolder() const { return GetSpecialFolderPath(kDocumentsFolderId); }
QString PagesCalculationHost::programFolder() const { return m_window.context().programFolder; }

}  // namespace veredan
