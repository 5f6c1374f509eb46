#include "shell/grid_commands.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextEdit>

#include <memory>

#include "document/element_registry.h"
#include "document/style_cell_painting.h"
#include "editing/clipboard/clipboard_text.h"
#include "editing/clipboard/coordinate_tables.h"
#include "editing/clipboard/grid_clipboard.h"
#include "editing/row_commands/row_commands.h"
#include "platform/grid_model.h"
#include "platform/grid_view.h"
#include "platform/status_sink.h"
#include "shell/command_dispatcher.h"
#include "shell/main_window.h"
#include "shell/open_document.h"

namespace veredan {

namespace {

bool isOverlayEditor(const QWidget* widget) {
    if (!widget) return false;
    const QString name = widget->objectName();
    return name == QLatin1String("txtEdit") || name == QLatin1String("ICm1") || name == QLatin1String("CmU2") ||
           name == QLatin1String("CmT");
}

// The grid the focus is on: a grid itself, or the grid under the overlay
// editor that has the focus.
GridModel* focusedGrid(OpenDocument& document) {
    QWidget* focus = QApplication::focusWidget();
    if (const auto* view = qobject_cast<GridView*>(focus)) return view->gridModel();
    if (isOverlayEditor(focus) && document.pages().FGIndex() > 0) return document.pages().grid(document.pages().FGIndex());
    return nullptr;
}

struct GridCommands {
    MainWindow& window;
    OpenDocument& document;
    std::unique_ptr<TextClipboard> clipboard = std::make_unique<SystemClipboard>();
    QString ownCopy;

    void markModified() {
        window.setModified(true);
        document.refreshTitle();
    }

    std::function<void(GridModel&, int, int)> repaint() {
        return [this](GridModel& grid, int row, int col) {
            DecorateStyleCell(&grid, row, col, document.pages().styleImages());
        };
    }

    RowCommandContext rowContext() {
        return {*window.context().prompts, document.state().bGridUpdating, repaint(), [this] { markModified(); }};
    }

    void insertRows() {
        if (GridModel* grid = focusedGrid(document)) {
            document.pages().УбратьКомбо();
            auto context = rowContext();
            InsertGridRowsOrCells(*grid, context);
        }
    }

    // Answers whether the key was used: plain Delete over one cell stays with
    // the editor that has the focus.
    bool deleteRows(bool clearFirst) {
        GridModel* grid = focusedGrid(document);
        if (!grid) return false;
        if (clearFirst && grid->isSingleCellSelected()) return false;
        document.pages().УбратьКомбо();
        auto context = rowContext();
        DeleteGridRowsOrCells(*grid, context, clearFirst);
        return true;
    }

    // Shift+Delete on a grid: one selected cell offers to delete its row or
    // the cell itself; a block offers to clear its cells first, as Delete does.
    bool shiftDelete() {
        GridModel* grid = focusedGrid(document);
        if (!grid) return false;
        document.pages().УбратьКомбо();
        auto context = rowContext();
        DeleteGridRowsOrCells(*grid, context, !grid->isSingleCellSelected());
        return true;
    }

    void copy() {
        QWidget* focus = QApplication::focusWidget();
        if (GridModel* grid = focusedGrid(document)) {
            ownCopy = CopyGridSelection(*grid, *window.context().prompts, *clipboard);
        } else if (auto* line = qobject_cast<QLineEdit*>(focus); line && line->hasSelectedText()) {
            clipboard->setText(line->selectedText());
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus); plain && plain->textCursor().hasSelection()) {
            clipboard->setText(plain->textCursor().selectedText().replace(QChar(0x2029), QStringLiteral("\r\n")));
        } else {
            window.status().showStatus(kCopyFailed);
            return;
        }
        window.status().showStatus(kCopyDone);
    }

    // The table-height bar stands at 0 between moves: up (below 0) shows one
    // row fewer in the table whose cell was entered last, down one more.
    void changeTableHeight(QScrollBar* bar, int value) {
        if (value == 0) return;
        {
            const QSignalBlocker blocker(bar);
            bar->setValue(0);
        }
        DocumentPages& pages = document.pages();
        const int element = pages.FGIndex();
        const GridView* view = element > 0 ? pages.gridView(element) : nullptr;
        if (!view || !view->isVisible()) return;
        QStringList& sizes = pages.definition().sFieldSizes;
        const int field = element % 1000;
        if (field < 0 || field >= sizes.size()) return;
        sizes[field] = QString::number(NextTableHeight(sizes[field].toInt(), value < 0 ? 0 : 2, 1));
        int copy = document.state().lCurrentCopy;
        pages.LayoutPage(document.state().sCurrentSectionKey, copy);
    }

    // The field key of the grid a paste goes into.
    QString tableKeyOf(const GridModel& grid) const {
        const DocumentPages& pages = document.pages();
        int element = ЭлементНомер(QApplication::focusWidget());
        if (pages.grid(element) != &grid) element = pages.FGIndex();
        if (element < 0 || pages.grid(element) != &grid) return QString();
        return pages.definition().sFieldKeys.value(element % 1000);
    }

    void paste() {
        const QString text = clipboard->text();
        if (text.isEmpty()) {
            window.status().showStatus(kPasteEmpty);
            return;
        }
        QWidget* focus = QApplication::focusWidget();
        GridModel* grid = focusedGrid(document);
        const bool isBlock = SplitClipboardText(text, ownCopy).size() > 1 || text.contains(QLatin1Char('\t'));
        // A grid, or a block from one of its cell editors, is pasted into the
        // selected cells; a plain text from the cell's text box goes in at its caret.
        if (grid && (qobject_cast<GridView*>(focus) || isBlock || !qobject_cast<QLineEdit*>(focus))) {
            document.pages().УбратьКомбо();
            GridPasteContext context{*window.context().prompts, document.state().bGridUpdating, ownCopy, repaint(),
                                     [this] { markModified(); }, tableKeyOf(*grid), &ProgramCoordinateTables()};
            window.status().showStatus(PasteIntoGrid(*grid, text, context));
            return;
        }
        QString clean = text;
        clean.remove(QChar(30));
        // Text boxes get the text at the caret, replacing the selection; the
        // clipboard itself stays as it was.
        if (auto* line = qobject_cast<QLineEdit*>(focus)) {
            line->insert(SingleLinePasteText(clean));
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
            plain->insertPlainText(clean);
        } else if (auto* rich = qobject_cast<QTextEdit*>(focus)) {
            rich->insertPlainText(clean);
        } else {
            window.status().showStatus(kPasteFailed);
            return;
        }
        window.status().showStatus(kPasteTextDone);
    }
};

}  // namespace

void connectGridCommands(MainWindow& window, OpenDocument& document) {
    if (!window.context().prompts) return;
    auto commands = std::make_shared<GridCommands>(GridCommands{window, document, std::make_unique<SystemClipboard>(), QString()});
    HotKeyCommands& keys = window.hotKeyCommands();
    keys.insertGridRows = [commands] { commands->insertRows(); };
    keys.deleteGridRows = [commands] { return commands->deleteRows(true); };
    keys.shiftDeleteGridRows = [commands] { return commands->shiftDelete(); };
    keys.copySelection = [commands] { commands->copy(); };
    keys.paste = [commands](bool) { commands->paste(); };
    CommandDispatcher& toolbar = window.commands();
    toolbar.connect(QStringLiteral("RowAdd"), [commands] { commands->insertRows(); });
    toolbar.connect(QStringLiteral("RowDel"), [commands] { commands->deleteRows(false); });
    toolbar.connect(QStringLiteral("Copy"), [commands] { commands->copy(); });
    toolbar.connect(QStringLiteral("Paste"), [commands] { commands->paste(); });
    QScrollBar* bar = document.pages().tableHeightScrollBar();
    QObject::connect(bar, &QScrollBar::valueChanged, &document,
                     [commands, bar](int value) { commands->changeTableHeight(bar, value); });
    CommandDispatcher& menu = window.menuCommands();
    menu.connect(QStringLiteral("keyCopy"), [commands] { commands->copy(); });
    menu.connect(QStringLiteral("keyP"), [commands] { commands->paste(); });
}

}  // namespace veredan
