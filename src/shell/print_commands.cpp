/*
 * Runs the print, join, template and PDF commands of the open document. connectPrintCommands ties
 * one shared command object to the hot key, the toolbar and the menu. Printing, joining and PDF
 * conversion each build a fresh session, which first commits the cell being edited and then
 * assembles the printer with the values, converter and print service it uses. The print commands
 * go through run, which refreshes the window title afterwards; opening a template needs no
 * session.
 */
#include "shell/print_commands.h"

#include <QDir>
#include <QLineEdit>
#include <QStatusBar>

#include "common/path_helpers.h"
#include "editing/field_browse.h"
#include "output/printing/document_join.h"
#include "output/templates/print_templates.h"
#include "platform/file_notice.h"
#include "platform/settings_store.h"
#include "output/printing/join_selection_dialog.h"
#include "output/printing/office_section_printer.h"
#include "output/printing/print_selection.h"
#include "output/printing/print_selection_dialog.h"
#include "output/protocol/protocol.h"
#include "output/text_window/text_editor_window.h"
#include "platform/office/office_conversion_service.h"
#include "platform/office/office_converter.h"
#include "platform/printing/cups_printer.h"
#include "platform/printing/watched_system_printer.h"
#include "platform/qt_long_work.h"
#include "platform/status_sink.h"
#include "platform/text_file.h"
#include "shell/main_window.h"
#include "shell/open_document.h"
#include "shell/page_values.h"
#include "shell/plan_names.h"
#include "shell/user_manual.h"

namespace veredan {
namespace {

// The controls of the open document as the printed documents read them.
class PageFieldReader final : public PrintFieldReader {
public:
    explicit PageFieldReader(const PageValues& values) : m_values(values) {}
    std::optional<PrintedFieldReading> field(int element, const QString& controlKind) const override {
        const ValueKind kind = valueKindOf(controlKind);
        // A control kind that maps to no value kind is read as text.
        const auto value = m_values.fieldValue(element, kind == ValueKind::None ? ValueKind::Text : kind);
        // A missing value is passed on as no reading at all, so the caller can tell it from an
        // empty text.
        if (!value) return std::nullopt;
        PrintedFieldReading reading;
        reading.text = value->text;
        // The date and the check mark are filled just for their own kinds; otherwise they keep
        // their defaults, so the caller has to know the kind before using them.
        if (kind == ValueKind::Date) reading.date = value->date;
        if (kind == ValueKind::CheckBox) reading.checked = value->checked;
        return reading;
    }
    int tableRowCount(int element) const override { return m_values.tableRowCount(element); }
    int tableColumnCount(int element) const override { return m_values.tableColumnCount(element); }
    QString tableCell(int element, int row, int column) const override { return m_values.tableCell(element, row, column); }

private:
    const PageValues& m_values;
};

class PrintCommands {
public:
    PrintCommands(MainWindow& window, OpenDocument& document) : m_window(window), m_document(document) {}

    void printCurrent(PrintApplication application) {
        run([&](PrintCommandContext& context) { printCurrentSection(context, application, currentSection()); });
    }
    void printChosen(PrintApplication application) {
        run([&](PrintCommandContext& context) {
            printSelectedSections(context, application, false, currentSection());
        });
    }

private:
    // The printer and everything it reads, for one command.
    // LibreOffice and the print service work off the window's thread, with
    // their progress and Cancel.
    struct Session {
        // Members are built in this order, and later ones are constructed from earlier ones: the
        // reader from the values, the converter from longWork, the system printer from cups and
        // longWork. Moving one above what it is given would pass on an object that is not built
        // yet. The reader also keeps a reference into this same session, so a session is held by
        // pointer and not copied.
        PageValues values;
        PageFieldReader reader{values};
        QtLongWorkRunner longWork;
        OfficeConversionService converter;
        CupsPrinter cups;
        WatchedSystemPrinter systemPrinter;
        std::unique_ptr<OfficeSectionPrinter> printer;
        QString plan;
        Session(OpenDocument& document, MainWindow& window)
            : values(document.pages(), document.state()),
              longWork(&window, QStringLiteral("Печать")),
              converter(window.libreOffice(), longWork),
              systemPrinter(cups, longWork) {}
    };

    std::unique_ptr<Session> session() {
        // The documents are made from what the window shows, a cell editor's value included.
        m_document.commitPlacedEditor();
        // The prompts must not be null here; connectPrintCommands checks that before it connects a
        // command.
        Prompts& prompts = *m_window.context().prompts;
        auto s = std::make_unique<Session>(m_document, m_window);
        QString bad;
        // The plan name comes from the file name box, so it follows what the window shows. Folder
        // and extension are removed before the characters are checked: "/p/a.vrd" passes "a" to
        // the check. A blank result is replaced below, so the printer gets a name in every case.
        s->plan = CheckFileNameChars(documentDisplayName(m_window.fileNameBox()->text().trimmed()), bad, false);
        if (s->plan.trimmed().isEmpty()) s->plan = QStringLiteral("План");
        // The printer is made last because it is given the reader, the converter and the system
        // printer of the same session.
        s->printer = std::make_unique<OfficeSectionPrinter>(SectionPrinterServices{
            m_document.definition(), m_document.state(), s->reader, m_window.context().programFolder, s->plan,
            QDir::tempPath(), prompts, m_window.status(), s->converter, s->systemPrinter, opener(),
            [&prompts](const QString& path) {
                // This service shows a protocol in the text editor. A file that gives no text ends
                // with the warning alone; its notice is shown just when the text was read.
                const ProtocolFileRead read = readProtocolFile(path);
                if (!read.text) {
                    prompts.warn(QStringLiteral("Не удается прочитать протокол %1: %2").arg(path, read.error));
                    return;
                }
                showFileNotice(prompts, read.notice);
                TextEditorShow show;
                show.sText = *read.text;
                show.sFolder = QFileInfo(path).path();
                show.sFileName = QFileInfo(path).fileName();
                show.bIsProtocol = true;
                ShowTextEditor(prompts, show);
            }});
        return s;
    }

    FilesOpener opener() const { return documentsOpener(m_window.context()); }
    // The status line's tool tip: the names a shortened status leaves out,
    // kept until the line shows another text.
    std::function<void(const QString&)> statusTip() {
        // The status text has to be on the bar before its tip is set, because the message shown at
        // that moment is the one the tip is tied to. Empty details clear the tip and connect
        // nothing.
        QStatusBar* bar = m_window.statusBar();
        return [bar](const QString& details) {
            bar->setToolTip(details);
            if (details.isEmpty()) return;
            const QString shown = bar->currentMessage();
            // The slot has to end its own connection, which exists only once connect has returned,
            // so both sides share it through this pointer. With "A" on the bar, another "A" keeps
            // the tip, while "B" clears it and drops the slot.
            auto connection = std::make_shared<QMetaObject::Connection>();
            *connection = QObject::connect(bar, &QStatusBar::messageChanged, bar, [bar, shown, connection](const QString& text) {
                if (text == shown) return;
                bar->setToolTip(QString());
                QObject::disconnect(*connection);
            });
        };
    }
    std::function<void()> manual() {
        // The callback uses this object, which the connected handlers keep alive through their
        // shared pointer.
        return [this] { m_window.commands().dispatch(QStringLiteral("Help")); };
    }

public:
    void join(bool writer) {
        // The callbacks below refer to this local session and so are valid only until join
        // returns. The joined document goes back to the same printer that named the folder.
        auto s = session();
        const DocumentFolder folder = s->printer->documentsFolder();
        JoinCommandContext context{m_document.definition(), m_document.state(), folder.path, s->plan,
                                   *m_window.context().prompts, m_window.status(), s->converter, opener(),
                                   [this](const std::vector<JoinItem>& items) {
                                       return chooseJoinSelection(items, manual(), &m_window);
                                   },
                                   [&s](const QString& joined) { return s->printer->finishJoined(joined); },
                                   statusTip()};
        joinPrintedSections(context, writer);
    }

    // "Открыть шаблон": a template of the templates folder, chosen with the
    // template filters of the template fields, opened by its application.
    void openTemplate() {
        Prompts& prompts = *m_window.context().prompts;
        SettingsStore* settings = m_window.context().settings;
        FileDialogRequest request;
        request.title = QStringLiteral("Открыть");
        request.filter = kTemplateFilter;
        // Without a settings store the saved filter is passed as absent, and templateFilterIndex
        // decides alone.
        request.filterIndex = templateFilterIndex(
            QString(), settings ? std::optional<QString>(settings->value(kUserSection, QStringLiteral("iTmpExt")))
                                : std::nullopt);
        request.initialFolder = templatesFolder(m_window.context().programFolder);
        const FileDialogResult chosen = prompts.chooseFiles(request);
        // A cancelled dialog, an empty list and a blank name all become an empty text, so one test
        // covers them.
        const QString file = chosen.accepted && !chosen.files.isEmpty() ? chosen.files.constFirst().trimmed() : QString();
        if (file.isEmpty()) {
            m_window.status().showStatus(QStringLiteral("Файл шаблона не был выбран."));
            return;
        }
        // The filter is remembered just after a file was chosen; a cancelled dialog leaves the
        // setting as it was.
        if (settings) settings->setValue(kUserSection, QStringLiteral("iTmpExt"), QString::number(chosen.filterIndex));
        opener()({QUrl::fromLocalFile(file)});
    }

    void convertToPdf() {
        // The session is needed before the dialog opens, since its printer supplies the starting
        // folder.
        auto s = session();
        FileDialogRequest request;
        request.title = QStringLiteral("Преобразовать в формат pdf");
        request.filter = QStringLiteral("Документы (*.doc;*.odt)|*.doc;*.odt|Все файлы (*.*)|*.*|");
        request.initialFolder = s->printer->documentsFolder().path;
        request.multiSelect = true;
        const FileDialogResult chosen = m_window.context().prompts->chooseFiles(request);
        if (!chosen.accepted || chosen.files.isEmpty()) return;
        // The count can be lower than the number of files chosen: 2 converted out of 3 is reported
        // as "2 из 3".
        const int converted = s->printer->convertDocumentsToPdf(chosen.files);
        m_window.status().showStatus(QStringLiteral("Преобразовано в формат pdf: %1 из %2.")
                                         .arg(converted)
                                         .arg(chosen.files.size()));
    }

private:
    template <typename Command>
    void run(const Command& command) {
        // Building the session first commits an open cell editor before the command reads the
        // document. The session must stay alive until the command ends, because the context refers
        // to its printer.
        auto s = session();
        PrintCommandContext context{m_document.definition(), m_document.state(), *m_window.context().prompts,
                                    m_window.status(), *s->printer, [this] {
                                        return choosePrintSelection(m_document.definition(), m_document.state(),
                                                                    manual(), &m_window);
                                    },
                                    statusTip()};
        command(context);
        m_document.refreshTitle();  // a changed selection marks the plan modified
    }

    CurrentSection currentSection() const {
        // The copy number is shown from the second copy on: key "5" with copy 1 gives "5", and
        // with copy 3 gives "5 (3)". The key beside it stays without the number.
        const DocumentState& state = m_document.state();
        const QString key = state.sCurrentSectionKey;
        return {key, state.lCurrentCopy > 1 ? QStringLiteral("%1 (%2)").arg(key).arg(state.lCurrentCopy) : key};
    }

    MainWindow& m_window;
    OpenDocument& m_document;
};

}  // namespace

void connectPrintCommands(MainWindow& window, OpenDocument& document) {
    // Sessions and the template command dereference the prompts, so without them no print command
    // is connected.
    if (!window.context().prompts) return;
    // Each handler holds this pointer, so the commands live as long as a handler does. They keep
    // references to the window and the document, which must therefore outlive the handlers.
    auto commands = std::make_shared<PrintCommands>(window, document);
    const auto word = [commands] { commands->printCurrent(PrintApplication::Word); };
    // The hot key, the toolbar's "Print" and the menu's "PrintOne" share one handler, so they
    // cannot drift apart.
    window.hotKeyCommands().printCurrentSection = word;
    window.commands().connect(QStringLiteral("Print"), word);
    CommandDispatcher& menu = window.menuCommands();
    menu.connect(QStringLiteral("PrintOne"), word);
    // The same key means something else in the menu: "Print" there takes the chosen sections,
    // while the toolbar's "Print" takes the current one.
    menu.connect(QStringLiteral("Print"), [commands] { commands->printChosen(PrintApplication::Word); });
    menu.connect(QStringLiteral("PrintOneEx"), [commands] { commands->printCurrent(PrintApplication::Excel); });
    menu.connect(QStringLiteral("PrintOneOO"), [commands] { commands->printCurrent(PrintApplication::Writer); });
    menu.connect(QStringLiteral("PrintOO"), [commands] { commands->printChosen(PrintApplication::Writer); });
    menu.connect(QStringLiteral("wStick"), [commands] { commands->join(false); });
    menu.connect(QStringLiteral("wStickOO"), [commands] { commands->join(true); });
    menu.connect(QStringLiteral("keyOpenTmp"), [commands] { commands->openTemplate(); });
    menu.connect(QStringLiteral("keyPDF"), [commands] { commands->convertToPdf(); });
}

}  // namespace veredan
