#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace veredan {

class DocumentDefinition;
class DocumentState;
class Prompts;
class StatusSink;

// The office application a print goes to.
enum class PrintApplication { Word, Writer, Excel };

// One line of the print-selection check list: a present section copy.
struct PrintSelectionItem {
    QString caption;  // the kind's caption, for copies after the first " (j)"
    int kind = 0;
    int copy = 1;
    bool ticked = false;
};

// The present copies of every kind but the settings section, in section
// order, ticked as the document's print selection says.
std::vector<PrintSelectionItem> printSelectionItems(const DocumentDefinition& definition, const DocumentState& state);

// Stores the ticks of an accepted selection: each item's copy is the number in
// its caption (1 without digits). Copies not listed keep their flags. Answers
// whether any flag changed.
bool applyPrintSelection(const std::vector<PrintSelectionItem>& items, DocumentState& state);

// Paging of the check lists: two columns of 15 items, moved by one column.
constexpr int kItemsPerColumn = 15;
struct PlacedItem {
    int index = 0;
    int left = 0;  // twips
    int top = 0;
};
// The first column after "<" (step -1) or ">" (step +1).
int pagedFirstColumn(int itemCount, int firstColumn, int step);
// The items shown from firstColumn on, with their places.
std::vector<PlacedItem> pagedItemPlaces(int itemCount, int firstColumn, int secondColumnLeft);

// Generates the documents of the ticked copies; the print commands call it
// after their questions. currentKind/currentCopy name the tab on screen (the
// Excel print prints the drawing on screen).
// What a print wrote: the documents and their PDFs, in the folder they went to.
struct PrintedDocuments {
    QString folder;
    QStringList files;       // full paths, in the order written
    bool cancelled = false;  // Cancel stopped the print; what was finished is kept
    // What the print on the printer did, when the settings asked for one, in
    // a few words: the printer the documents went to, or why they did not.
    QString printerStatus = {};
    bool notPrinted = false;  // a print on the printer was asked for and did not go out whole
};

class SectionPrinter {
public:
    virtual ~SectionPrinter() = default;
    virtual PrintedDocuments printSections(PrintApplication application, int currentKind, int currentCopy) = 0;
};

// The status after a print: the folder and the files written, after
// "Готово." and what the printer took, or "Печать прервана." when Cancel
// stopped it, or why the printer did not get the documents; a print that
// wrote nothing says so. Names that would not fit the status line give way
// to their count ("Сохранено в папку …: 10 файлов.").
QString printedStatus(const PrintedDocuments& printed);
// The names of the files, one a line, when the status gives only their
// count; empty when it names them.
QString printedStatusDetails(const PrintedDocuments& printed);
// Shows the status, and the names (or nothing) through showDetails, which
// puts them into the status line's tool tip.
void showPrintedStatus(StatusSink& status, const std::function<void(const QString&)>& showDetails,
                       const PrintedDocuments& printed);

// What the print commands work on.
struct PrintCommandContext {
    const DocumentDefinition& definition;
    DocumentState& state;
    Prompts& prompts;
    StatusSink& status;
    SectionPrinter& printer;
    // Shows the print-selection dialog over the document's selection; true
    // when it was confirmed (and the selection stored).
    std::function<bool()> chooseSections;
    // The status line's tool tip: the names of the files a shortened status
    // only counts (empty to clear it).
    std::function<void(const QString&)> showStatusDetails;
};

// The section on screen: its key and its tab's caption (the copy is the
// number in the caption, 1 without digits).
struct CurrentSection {
    QString key;
    QString tabCaption;
};

// Ctrl+P and the "current section" menu entries: asks, prints only the copy on
// screen, then puts the user's selection back.
void printCurrentSection(PrintCommandContext& context, PrintApplication application, const CurrentSection& current);

// "Печать в Word..." / "Печать в Writer...": without a preselection the
// selection dialog comes first.
void printSelectedSections(PrintCommandContext& context, PrintApplication application, bool preselected,
                           const CurrentSection& current);

}  // namespace veredan
