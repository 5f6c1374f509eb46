#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <variant>

#include "document/table_limits.h"
#include "shell/files/document_interfaces.h"

namespace veredan {

class DocumentDefinition;
class WorkProgress;

// Bounds on what a document file can make the program store or index.
inline constexpr int kMaxDocumentCopies = 300;
// Grid rows a whole document may make the window hold, header rows included:
// room for tens of thousands of points and lines in several drawing copies
// (a row costs a few hundred bytes), while a file whose tables would hold more
// is refused before anything is applied.
inline constexpr qint64 kMaxDocumentTableRows = 1000000;
// Tabs a document can show: a file whose section lines would need more is not followed beyond them.
inline constexpr int kMaxDocumentTabs = 255;

// The records of a document file, checked against the definition.
struct SectionRecord {
    int kind = -1;
    int count = 0;
    // Copies 1.. as far as the line holds flags. The last line of a kind
    // decides: copies an earlier line flagged beyond these are not present.
    QList<bool> present;
    QList<bool> printed;  // empty when the line holds no printed flags
};
struct RasterRecordLine {
    int kind = -1;
    int copy = 1;
    // Held apart, so that the record of every line (most of them table
    // cells) is not the size of this rare one.
    std::shared_ptr<const DocumentFileRaster> raster;
};
struct FieldValueRecord {
    int element = -1;
    FieldValue value;
};
struct TableCellRecord {
    int element = -1;
    int row = 0;
    int column = 0;
    int columnKind = -1;
    QString text;
};
using DocumentRecord = std::variant<SectionRecord, RasterRecordLine, FieldValueRecord, TableCellRecord>;

struct DocumentLineRecord {
    int line = 0;  // index of the line in the file
    DocumentRecord record;
};

struct DocumentFileContent {
    // In file order; a deque, so that a file of millions of lines never has
    // its records copied to a larger block while they grow.
    std::deque<DocumentLineRecord> records;
    // Rows (header row included) each table element gets from its cell
    // lines, and their sum over the document.
    QMap<int, int> tableRows;
    qint64 totalTableRows = 0;
    int linesRead = 0;          // lines before the first empty line (or all)
    int linesSkipped = 0;       // lines among them that could not be taken
    int linesAfterEmptyLine = 0;  // non-empty lines after the first empty line
};

// The reason a parsed document cannot be opened (its tables would hold more
// rows than kMaxDocumentTableRows), or "" when it can.
QString documentContentProblem(const DocumentFileContent& content);

// What the reading of one file keeps of its lookups in the definition, and
// the last text of each table column (rows that repeat it share it).
struct CellColumn {
    int column = 0;
    int kind = -1;
};
struct LineLookups {
    QString fieldKey;
    int field = -1;
    ValueKind fieldKind = ValueKind::None;
    QString tableKey;
    QHash<QString, CellColumn> columns;  // of tableKey
    QHash<quint64, QString> lastTexts;    // by element and column
};

// Reads the lines of a document file into records. A line is skipped (and
// counted) when it has no field, an unknown section or field key, a copy,
// count or row outside the bounds, a column that its table lacks, or a value
// its kind cannot take. Header lines are passed over.
DocumentFileContent parseDocumentLines(const QStringList& lines, const DocumentDefinition& definition);

// The same reading, a line at a time as the file is read, so that the lines
// of a large file need not be held all at once.
class DocumentLineParser {
public:
    explicit DocumentLineParser(const DocumentDefinition& definition);
    // The file's next line.
    void addLine(const QString& line);
    // What the lines given so far hold; the parser is then spent.
    DocumentFileContent takeContent() { return std::move(m_content); }

private:
    const DocumentDefinition& m_definition;
    DocumentFileContent m_content;
    int m_line = 0;
    bool m_emptyLineMet = false;
    // Every kind shows one tab, or one per present copy; a section line that
    // would take the document past the tabs a window can show is skipped.
    QList<int> m_tabsOfKind;
    LineLookups m_lookups;
};

// Where a line of a written document file takes its value from: a field of a
// copy, a cell of a table field (row, and the column's row of the definition's
// column table), or the raster of a section kind's copy. Header and section
// lines come from no value (field and rasterKind -1).
struct DocumentLineOrigin {
    int field = -1;
    int copy = 0;
    int row = -1;
    int columnRow = -1;
    int rasterKind = -1;
};

// The lines of a document file for the window's document, handed one after
// another, each with its origin, to a consumer (which may take the text), so
// that a large plan's lines need not be held all at once: the header, one
// section line per kind, the raster lines, then per present copy its element
// lines and table-cell lines. Numbers carry a decimal comma, dates dd.MM.yyyy.
// The table rows written of all are reported to progress.
using DocumentLineConsumer = std::function<void(QString& line, const DocumentLineOrigin& origin)>;
void writeDocumentFileLines(const DocumentDefinition& definition, const DocumentSource& source,
                            const DocumentLineConsumer& take, WorkProgress& progress);

// An element whose value a document file holds: section kind, copy, field
// index, element number and how its value is stored.
struct SavedElement {
    int kind = 0;
    int copy = 0;
    int field = 0;
    int element = 0;
    ValueKind valueKind = ValueKind::None;
};

// Visits, in file order, every element a document file holds a value of:
// per section kind, per present copy, per field that has a key and a value.
void forEachSavedElement(const DocumentDefinition& definition, const DocumentSource& source,
                         const std::function<void(const SavedElement&)>& visit);

// The table rows a document file holds (each table's rows after its header).
qint64 savedTableRows(const DocumentDefinition& definition, const DocumentSource& source);

// The stored raster path of a file on disk: the path itself when it is a
// regular file; otherwise its base name (after the last "/" or "\") in the
// "Растры" folder of the program folder, or in the program folder. Empty when
// none of these is a regular file.
QString resolveRasterFile(const QString& storedPath, const QString& programFolder);

}  // namespace veredan
