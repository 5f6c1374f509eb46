/*
 * Appends point rows from one or more coordinate tables to a target grid. TransferTableCoordinates
 * settles the target's catalogue entry, asks the dialog for a choice, turns that into a list of
 * source entries and feeds them one by one to a single Transfer, which is finished after the last.
 * For each source Transfer walks the section copies and reads the rows in a short or a full form.
 * Its writes go to the current last row of the target, so the calls that add or drop a row decide
 * where the next text lands.
 */
#include "drawing/point_tools/coordinate_transfer.h"

#include "document/document_definition.h"
#include "document/document_state.h"
#include "document/style_cell_painting.h"
#include "platform/grid_checks.h"
#include "platform/grid_model.h"
#include "platform/grid_operations.h"
#include "platform/prompts.h"

#include <algorithm>

namespace veredan {
namespace {

// Where a pair table takes its refined coordinates: two columns right.
constexpr int kRefinedPairOffset = 2;
// The column that marks a point whose refined pair is empty.
constexpr int kNoRefinedPairColumn = 10;
// The widest row the whole-row emptiness test looks at.
constexpr int kRowTestLastColumn = 90;

// "-4" to "-1": the choices of several tables.
bool isGroupChoice(const QString& chosen) {
    return chosen == QLatin1String("-4") || chosen == QLatin1String("-3") || chosen == QLatin1String("-2") ||
           chosen == QLatin1String("-1");
}

bool emptyOrDash(const QString& text) { return text.isEmpty() || text == QLatin1String("-"); }

// The column whose emptiness tells a source table without coordinates.
int emptinessTestColumn(const QString& key) {
    // A listed table counts as a source only if this one column holds something. The refined
    // column lies two to the right of the existing one (3 and 5, 2 and 4), so a table filled only
    // with refined pairs is no source of existing ones.
    static const QStringList existing{QStringLiteral("УУТочкиС"), QStringLiteral("УУТочкиЗемУчС"),
                                      QStringLiteral("УУТочкиЧастиС")};
    static const QStringList refined{QStringLiteral("УУТочкиУ"), QStringLiteral("УУТочкиЗемУчУ"),
                                     QStringLiteral("УУТочкиЧастиУ")};
    static const QStringList existingBounds{QStringLiteral("УУГраницыЧастиС"), QStringLiteral("ИУГраницыЧастейС")};
    static const QStringList refinedBounds{QStringLiteral("УУГраницыЧастиУ"), QStringLiteral("ИУГраницыЧастейУ")};
    if (existing.contains(key)) return 3;
    if (refined.contains(key)) return 5;
    if (existingBounds.contains(key)) return 2;
    if (refinedBounds.contains(key)) return 4;
    return 0;
}

// The result points into the catalogue, which must stay unchanged while it is used. Sources come
// in catalogue order.
std::vector<const PointTableCatalogueEntry*> chosenSources(const PointTableCatalogue& catalogue,
                                                           const CoordinateCopyChoice& choice) {
    std::vector<const PointTableCatalogueEntry*> sources;
    const QString& chosen = choice.chosenSection;
    for (const PointTableCatalogueEntry& entry : catalogue) {
        bool take = false;
        if (chosen == QLatin1String("-4")) {
            take = true;
        } else if (chosen == QLatin1String("-3")) {
            take = entry.kind == 1;
        } else if (chosen == QLatin1String("-2") || chosen == QLatin1String("-1")) {
            // "-2" takes text group 1 and "-1" group 0; with copyAllTables the group no longer
            // matters and both are taken.
            const int group = chosen == QLatin1String("-2") ? 1 : 0;
            take = entry.kind == 0 && (choice.copyAllTables || entry.textGroup == group);
        } else {
            // The closing "|" keeps a key from matching the start of a longer one: "AB|" is not
            // found in "ABC|".
            take = entry.key == chosen || (choice.copyAllTables && entry.groupKeys.contains(chosen + QLatin1Char('|')));
        }
        if (take) sources.push_back(&entry);
    }
    return sources;
}

// One run of the transfer into one target grid.
class Transfer {
public:
    // Apart from the grid data it writes, the object holds only references, so all five arguments
    // must outlive it.
    Transfer(GridModel& target, const PointTableCatalogueEntry& targetEntry, const QString& tableKey,
             const CoordinateCopyChoice& choice, CoordinateTransferContext& context)
        : m_target(target), m_t(targetEntry), m_tableKey(tableKey), m_choice(choice), m_context(context) {}

    void copyFrom(const PointTableCatalogueEntry& source, bool allCopies) {
        const DocumentDefinition& definition = m_context.definition;
        // The catalogue key "УУТочкиС" gives the field key "УУТочки".
        const QString fieldKey = source.suffixed != 0 ? source.key.chopped(std::min<qsizetype>(1, source.key.size())) : source.key;
        const int field = definition.НомерЗакладки(fieldKey);
        if (field < 0 || field >= definition.fieldCount()) return;
        const int kind = definition.НомерРаздела(definition.sFieldSectionKinds[field]);
        if (kind < 0) return;
        const int copies = std::max(1, m_context.state.copyCount(kind));
        for (int copy = 1; copy <= copies; ++copy) {
            // The chosen copy is taken without the presence test; another copy needs both
            // allCopies and its presence.
            const bool take = (m_context.state.copyPresent(kind, copy) && allCopies) || copy == m_choice.chosenCopy;
            if (!take) continue;
            // Field 37 of copy 2 is page 1037.
            const GridModel* grid = m_context.pages.grid((copy - 1) * 1000 + field);
            // The target must not be its own source: the row loops ask for source.rows() on each
            // pass, and the rows being added would keep moving that end away.
            if (!grid || grid == &m_target) continue;
            if (IsGridEmpty(grid, emptinessTestColumn(source.key))) continue;
            if (m_tableKey == QStringLiteral("АСТочки")) {
                copyShort(*grid, source);
            } else {
                copyFull(*grid, source, copy);
            }
        }
    }

    // Belongs after the last source. Only row 1 is tested, as blank rows further down separate
    // contours, and it goes before the numbering so that the numbers fit the rows that stay.
    void finish() {
        if (IsGridRowEmpty(&m_target, 1)) m_target.removeItem(1);
        RenumberGridRows(m_target, 2);
    }

private:
    int lastRow() const { return m_target.rows() - 1; }
    // A new last row, unless the target holds no text at all (its first row
    // is then the one written).
    void addRow() {
        if (!IsGridEmpty(&m_target, 0)) addRowAlways();
    }
    void addRowAlways() { m_target.setRows(m_target.rows() + 1); }
    void write(int column, const QString& text) { m_target.setTextMatrix(lastRow(), column, text); }
    void writeStyle(int column, const QString& text) {
        write(column, text);
        // The painting gets only the cell's position, so the text must already be written.
        PaintStyleCell(&m_target, lastRow(), column, m_context.gridUpdating, m_context.styleImages);
    }

    // Into the distance table: designations and coordinates, row for row.
    void copyShort(const GridModel& source, const PointTableCatalogueEntry& s) {
        // Leaves one blank row before the new block: if row 5 is the last and filled, row 6 stays
        // blank and the first point goes to row 7.
        if (!IsGridRowEmpty(&m_target, lastRow())) addRowAlways();
        for (int r = 1; r < source.rows(); ++r) {
            addRow();
            write(m_t.nameColumn, source.textMatrix(r, s.nameColumn).trimmed());
            write(m_t.xColumn, source.textMatrix(r, s.xColumn).trimmed());
            write(m_t.yColumn, source.textMatrix(r, s.yColumn).trimmed());
        }
    }

    void copyFull(const GridModel& source, const PointTableCatalogueEntry& s, int copy) {
        const DocumentDefinition& definition = m_context.definition;
        // Starts as the text of the designation field of this section copy and is replaced by each
        // label row met below.
        QString designation;
        if (!s.designationFieldKey.isEmpty()) {
            const int field = definition.НомерЗакладки(s.designationFieldKey);
            if (field >= 0) {
                if (const auto text = m_context.pages.fieldText((copy - 1) * 1000 + field)) designation = text->trimmed();
            }
        }
        QString lastLabel;
        for (int r = 1; r < source.rows(); ++r) {
            const auto cell = [&](int column) { return source.textMatrix(r, column); };
            if (IsGridRowEmptyFromColumnTwo(&source, r, false)) {
                // A label row (column 1 only) or a separator row.
                designation = cell(1);
                // A graphic target gets no label row, because there the designation goes into
                // column 1 of the point rows.
                const bool label = !designation.isEmpty() && m_t.kind != 1;
                if (IsGridRowEmptyWithin(&source, r, false, false, kRowTestLastColumn) || label) addRow();
                if (label) write(1, designation);
                continue;
            }
            // Between text tables the designation gets a row of its own before the first point. If
            // source row 1 is itself a label, the branch above has already written it.
            if (s.kind == 0 && m_t.kind == 0 && r == 1) {
                addRow();
                write(m_t.nameColumn, designation);
            }
            addRow();
            // The row is added before this test, so a blank source row still separates points in a
            // target that holds text.
            if (IsGridRowBlank(&source, r, s.noteColumn == 11 ? 1 : 0)) continue;
            // Between graphic tables a change in column 1 puts a heading row before the point:
            // values A, A, B give headings before the first A and before B.
            if (s.kind == 1 && m_t.kind == 1 && cell(1) != lastLabel) {
                write(m_t.nameColumn, cell(1));
                addRowAlways();
                lastLabel = cell(1);
            }
            QString name = cell(s.nameColumn).trimmed();
            if (s.suffixed == 1 && emptyOrDash(name)) name = cell(1).trimmed();
            const QString x = cell(s.xColumn).trimmed();
            const QString y = cell(s.yColumn).trimmed();
            write(m_t.nameColumn, name);
            write(m_t.xColumn, x);
            write(m_t.yColumn, y);
            bool kept = true;
            if (s.suffixed == 1) {
                // A point without the chosen pair is taken back out.
                if (!emptyOrDash(name) && emptyOrDash(x) && emptyOrDash(y)) {
                    if (m_target.rows() > 2) m_target.setRows(m_target.rows() - 1);
                    kept = false;
                }
                // Only a point that stays is marked: the row above belongs
                // to another point.
                if (kept && m_t.kind != 0 && emptyOrDash(cell(s.xColumn + kRefinedPairOffset).trimmed()) &&
                    emptyOrDash(cell(s.yColumn + kRefinedPairOffset).trimmed())) {
                    // With X in column 3, the refined X tested for this mark is in column 5.
                    write(kNoRefinedPairColumn, QStringLiteral("+"));
                }
            }
            // The last row now belongs to an earlier point, which the writes below would
            // overwrite.
            if (!kept) continue;
            if (s.noteColumn > 0 && m_t.noteColumn > 0) write(m_t.noteColumn, cell(s.noteColumn));
            if (m_t.kind != 1) continue;
            write(1, s.kind == 1 ? cell(1).trimmed() : designation);
            // Without a fixed status the name just written decides, including one taken from
            // column 1: "н12" is new, "12" is existing.
            const bool isNew = s.pointStatus == 1   ? true
                               : s.pointStatus == 2 ? false
                                                    : IsNewPointName(m_target.textMatrix(lastRow(), m_t.nameColumn));
            const PointStyleSet& styles = isNew ? m_choice.newPointStyles : m_choice.existingPointStyles;
            // A text source has no style columns, so the chosen set is used for it even when
            // fromSourceTable is on.
            if (s.kind == 1 && styles.fromSourceTable) {
                for (int k = 1; k <= 4; ++k) writeStyle(m_t.yColumn + k, cell(s.yColumn + k).trimmed());
            } else {
                writeStyle(m_t.yColumn + 1, styles.pointSymbol);
                writeStyle(m_t.yColumn + 3, styles.lineStyle);
                writeStyle(m_t.yColumn + 2, styles.pointColor);
                writeStyle(m_t.yColumn + 4, styles.lineColor);
            }
        }
    }

    GridModel& m_target;
    const PointTableCatalogueEntry& m_t;
    const QString& m_tableKey;
    const CoordinateCopyChoice& m_choice;
    CoordinateTransferContext& m_context;
};

}  // namespace

PointTableCatalogue builtinPointTableCatalogue() { return {}; }

bool IsNewPointName(const QString& designation) {
    // The empty test must come first, since front() needs a character. "Н5" counts as new, "5н"
    // does not.
    return !designation.isEmpty() && designation.front().toLower() == QChar(u'н');
}

bool TransferTableCoordinates(GridModel& target, const QString& tableKey, CoordinateTransferContext& context) {
    // The suffixed key serves only to find the entry; Transfer still gets the plain tableKey.
    QString catalogueKey = tableKey;
    if (tableKey == QStringLiteral("УУТочки")) {
        const Answer answer = context.prompts.message(
            {QStringLiteral("В какие графы перенести данные? Перенести в графы существующих координат - \"Да\", в "
                            "уточненные - \"Нет\", не переносить - \"Отмена\"?"),
             MessageButtons::YesNoCancel, MessageIcon::Question, 1});
        if (answer == Answer::Cancel) return false;
        catalogueKey += answer == Answer::Yes ? QStringLiteral("С") : QStringLiteral("У");
    }
    // The target's entry: the one of its key, else the first one.
    const PointTableCatalogue& catalogue = context.catalogue;
    // Stands in for the target's entry when the catalogue is empty, and must live as long as the
    // reference below.
    const PointTableCatalogueEntry none;
    const auto found = std::find_if(catalogue.begin(), catalogue.end(),
                                    [&](const PointTableCatalogueEntry& entry) { return entry.key == catalogueKey; });
    const PointTableCatalogueEntry& targetEntry =
        found != catalogue.end() ? *found : (catalogue.empty() ? none : catalogue.front());

    const std::optional<CoordinateCopyChoice> choice = context.dialog.choose(targetEntry.kind == 1, catalogue);
    if (!choice) return false;
    const std::vector<const PointTableCatalogueEntry*> sources = chosenSources(catalogue, *choice);
    if (sources.empty()) return false;
    // The choices of several tables always take every present copy.
    const bool allCopies = choice->copyAllCopies || isGroupChoice(choice->chosenSection);

    // Every return of false lies above this line, so a stopped run leaves the redraw state alone.
    target.setRedraw(false);
    Transfer transfer(target, targetEntry, tableKey, *choice, context);
    for (const PointTableCatalogueEntry* source : sources) transfer.copyFrom(*source, allCopies);
    transfer.finish();
    return true;
}

}  // namespace veredan
