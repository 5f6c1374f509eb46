#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace veredan {

class GridModel;
class Prompts;

// The plain-text clipboard. The window uses the system clipboard; tests use a
// string in memory.
class TextClipboard {
public:
    virtual ~TextClipboard() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
};

class SystemClipboard final : public TextClipboard {
public:
    QString text() const override;
    void setText(const QString& text) override;
};

class MemoryClipboard final : public TextClipboard {
public:
    QString text() const override { return m_text; }
    void setText(const QString& text) override { m_text = text; }

private:
    QString m_text;
};

// A block of cells as clipboard text: rows joined by CR LF, cells by TAB,
// nothing after the last cell or row. A TAB, CR or LF inside a cell is written
// as one blank, so the text reads back as the same block.
QString BlockToClipboardText(const GridModel& grid, int r1, int c1, int r2, int c2);

// Clipboard text split into rows of cells. Characters of code 30 are dropped.
// A text without any CR LF breaks its rows at every LF (as programs here write it).
// One final CR LF (as spreadsheets end their blocks) is dropped too, unless the
// text is exactly ownCopy, the last text this program put on the clipboard.
std::vector<QStringList> SplitClipboardText(QString text, const QString& ownCopy = QString());

// How a block is written over a selection: the part of the block used, and how
// often it repeats across and down.
struct PastePlan {
    int rows = 0;
    int cols = 0;
    int repeatRows = 1;
    int repeatCols = 1;
};

// Fits a block of blockRows × blockCols to a selection of selRows × selCols
// starting at column firstCol of a grid of gridCols columns, asking the
// questions a fit needs. nullopt when the user refused.
std::optional<PastePlan> PlanBlockPaste(int blockRows, int blockCols, int selRows, int selCols, int firstCol,
                                        int gridCols, Prompts& prompts);

// Writes the block by the plan from (r1, c1), adding rows at the end as needed
// and calling repaint for every written cell. With writesRow given, a target
// row it refuses gets the empty text instead of the block's. Writes nothing
// and answers false when the grid would outgrow its cell limit.
bool WriteBlock(GridModel& grid, const std::vector<QStringList>& block, const PastePlan& plan, int r1, int c1,
                const std::function<void(int row, int col)>& repaint,
                const std::function<bool(int row)>& writesRow = {});

// A pasted text made one line: every CR LF (and a lone CR or LF) becomes one blank.
QString SingleLinePasteText(const QString& text);

}  // namespace veredan
