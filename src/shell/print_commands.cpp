#include "shell/print_commands.h"

#include <QDir>
#include <QLineEdit>

#include "common/path_helpers.h"
#include "output/printing/office_section_printer.h"
#include "output/printing/print_selection.h"
#include "output/printing/print_selection_dialog.h"
#include "output/text_window/text_editor_window.h"
#include "platform/office/office_converter.h"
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
        const auto value = m_values.fieldValue(element, kind == ValueKind::None ? ValueKind::Text : kind);
        if (!value) return std::nullopt;
        PrintedFieldReading reading;
        reading.text = value->text;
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
    template <typename Command>
    void run(const Command& command) {
        Prompts& prompts = *m_window.context().prompts;
        const QString programFolder = m_window.context().programFolder;
        PageValues values(m_document.pages(), m_document.state());
        PageFieldReader reader(values);
        LibreOfficeConverter converter;
        QString bad;
        QString plan = CheckFileNameChars(documentDisplayName(m_window.fileNameBox()->text().trimmed()), bad, false);
        if (plan.trimmed().isEmpty()) plan = QStringLiteral("План");
        OfficeSectionPrinter printer({m_document.definition(), m_document.state(), reader, programFolder, plan,
                                      QDir::tempPath(), prompts, m_window.status(), converter,
                                      m_window.context().openUrl ? m_window.context().openUrl : desktopUrlOpener(),
                                      [&prompts](const QString& path) {
                                          const FileBytesRead read = readFileBytes(path, 64LL * 1024 * 1024);
                                          TextEditorShow show;
                                          show.sText = QString::fromLocal8Bit(read.bytes);
                                          show.sFolder = QFileInfo(path).path();
                                          show.sFileName = QFileInfo(path).fileName();
                                          show.bIsProtocol = true;
                                          ShowTextEditor(prompts, show);
                                      }});
        PrintCommandContext context{m_document.definition(), m_document.state(), prompts, m_window.status(), printer,
                                    [this] {
                                        return choosePrintSelection(
                                            m_document.definition(), m_document.state(),
                                            [this] { m_window.commands().dispatch(QStringLiteral("Help")); }, &m_window);
                                    }};
        command(context);
        m_document.refreshTitle();  // a changed selection marks the plan modified
    }

    CurrentSection currentSection() const {
        const DocumentState& state = m_document.state();
        const QString key = state.sCurrentSectionKey;
        return {key, state.lCurrentCopy > 1 ? QStringLiteral("%1 (%2)").arg(key).arg(state.lCurrentCopy) : key};
    }

    MainWindow& m_window;
    OpenDocument& m_document;
};

}  // namespace

void connectPrintCommands(MainWindow& window, OpenDocument& document) {
    if (!window.context().prompts) return;
    auto commands = std::make_shared<PrintCommands>(window, document);
    const auto word = [commands] { commands->printCurrent(PrintApplication::Word); };
    window.hotKeyCommands().printCurrentSection = word;
    window.commands().connect(QStringLiteral("Print"), word);
    CommandDispatcher& menu = window.menuCommands();
    menu.connect(QStringLiteral("PrintOne"), word);
    menu.connect(QStringLiteral("Print"), [commands] { commands->printChosen(PrintApplication::Word); });
    menu.connect(QStringLiteral("PrintOneEx"), [commands] { commands->printCurrent(PrintApplication::Excel); });
    menu.connect(QStringLiteral("PrintOneOO"), [commands] { commands->printCurrent(PrintApplication::Writer); });
    menu.connect(QStringLiteral("PrintOO"), [commands] { commands->printChosen(PrintApplication::Writer); });
}

}  // namespace veredan
