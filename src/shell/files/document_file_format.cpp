#include "shell/files/document_file_format.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "common/cell_escaping.h"
#include "common/dates.h"
#include "common/numbers.h"
#include "document/document_definition.h"
#include "document/element_numbers.h"
#include "document/file_words.h"
#include "platform/long_work.h"

namespace veredan {
namespace {

const QString kSectionWord = QStringLiteral("Раздел");
const QString kRasterWord = QStringLiteral("Растр");
const QString kTicked = QStringLiteral("Да");
const QString kUnticked = QStringLiteral("Нет");
const QString kFlagSet = QStringLiteral("1");
const QString kFlagClear = QStringLiteral("0");

// The value rounded to the nearest whole number (halves to even) when it lies
// within [low, high]; nothing otherwise.
std::optional<int> wholeNumberWithin(double value, int low, int high) {
    const double rounded = std::nearbyint(value);
    if (!(rounded >= low && rounded <= high)) return std::nullopt;
    return int(rounded);
}

// An integer field: a number written alone (a decimal comma or point allowed).
std::optional<int> integerField(const QString& text, int low, int high) {
    // Plain digits, as every written file holds them, are read directly; the
    // pattern below is for the other spellings.
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    const auto addDigit = [](int value, QChar c) { return value * 10 + (c.unicode() - u'0'); };
    if (!text.isEmpty() && text.size() <= 9 && std::all_of(text.cbegin(), text.cend(), isDigit)) {
        const int value = std::accumulate(text.cbegin(), text.cend(), 0, addDigit);
        return value >= low && value <= high ? std::optional<int>(value) : std::nullopt;
    }
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\d+([.,]\\d*)?\\s*$"));
    if (!number.match(text).hasMatch()) return std::nullopt;
    return wholeNumberWithin(ReadLeadingNumberAcceptingComma(text), low, high);
}

using RasterMember = double DocumentFileRaster::*;
// Fields 3 to 16 of a raster line, in order.
constexpr std::array<RasterMember, 14> kRasterNumbers = {
    &DocumentFileRaster::pictureHeight,  &DocumentFileRaster::pictureWidth,
    &DocumentFileRaster::extentMinX,     &DocumentFileRaster::extentMaxX,
    &DocumentFileRaster::extentMinY,     &DocumentFileRaster::extentMaxY,
    &DocumentFileRaster::point1PlanX,    &DocumentFileRaster::point1PlanY,
    &DocumentFileRaster::point1PictureY, &DocumentFileRaster::point1PictureX,
    &DocumentFileRaster::point2PlanX,    &DocumentFileRaster::point2PlanY,
    &DocumentFileRaster::point2PictureY, &DocumentFileRaster::point2PictureX,
};
constexpr int kRasterPathField = 3 + int(kRasterNumbers.size());

// The section kind and the number of a section or raster line (fields 1 and
// 2); nothing when the line is too short, the kind unknown or the number
// outside 0..kMaxDocumentCopies.
std::optional<std::pair<int, int>> kindAndNumber(const QStringList& fields, const DocumentDefinition& definition) {
    if (fields.size() < 3) return std::nullopt;
    const int kind = definition.НомерРаздела(fields[1]);
    if (kind < 0 || kind >= DocumentDefinition::kMaxSectionKinds) return std::nullopt;
    const std::optional<int> number = integerField(fields[2], 0, kMaxDocumentCopies);
    if (!number) return std::nullopt;
    return std::pair{kind, *number};
}

std::optional<SectionRecord> readSectionLine(const QStringList& fields, const DocumentDefinition& definition) {
    const auto head = kindAndNumber(fields, definition);
    if (!head) return std::nullopt;
    SectionRecord record;
    record.kind = head->first;
    record.count = head->second;
    const int n = record.count;
    for (int c = 1; c <= n && c + 2 < fields.size(); ++c)
        record.present.append(fields[c + 2] == kFlagSet);
    for (int c = 1; c <= n && n + c + 2 < fields.size(); ++c)
        record.printed.append(fields[n + c + 2] == kFlagSet);
    return record;
}

std::optional<RasterRecordLine> readRasterLine(const QStringList& fields, const DocumentDefinition& definition) {
    const auto head = kindAndNumber(fields, definition);
    if (!head) return std::nullopt;
    RasterRecordLine record;
    record.kind = head->first;
    record.copy = head->second == 0 ? 1 : head->second;
    auto raster = std::make_shared<DocumentFileRaster>();
    for (int i = 0; i < int(kRasterNumbers.size()) && 3 + i < fields.size(); ++i)
        (*raster).*kRasterNumbers[i] = ReadLeadingNumberAcceptingComma(fields[3 + i]);
    if (kRasterPathField < fields.size())
        raster->path = UnescapeCellText(fields[kRasterPathField]);
    raster->registered = true;
    record.raster = std::move(raster);
    return record;
}

// The element of an element or cell line: the copy field is read as a
// leading number, which must be a whole copy number (a fraction would name
// another field of the copy).
int elementOfLine(const QString& copyText, int fieldIndex) {
    const double copy = ReadLeadingNumber(copyText);
    if (copy != std::floor(copy) || !(copy >= 1 && copy <= kMaxDocumentCopies)) return kNoElement;
    return elementNumber(int(copy), fieldIndex);
}

std::optional<FieldValue> readFieldValue(ValueKind kind, const QStringList& fields) {
    FieldValue value;
    value.kind = kind;
    // Only a text may be left out: it is then empty.
    if (fields.size() <= 3) return kind == ValueKind::Text ? std::optional(value) : std::nullopt;
    switch (kind) {
    case ValueKind::Text:
    case ValueKind::Combo:
        value.text = UnescapeCellText(fields[3]);
        return value;
    case ValueKind::Date:
        value.date = ReadDate(fields[3]);
        return value.date.isValid() ? std::optional(value) : std::nullopt;
    case ValueKind::CheckBox:
        value.checked = fields[3].toUpper() == QStringLiteral("ДА");
        return value;
    case ValueKind::Table:
    case ValueKind::None:
        break;
    }
    return std::nullopt;
}

// The grid column of a table's column key and that column's kind, as the
// definition answers them.
CellColumn findCellColumn(const QString& tableKey, const QString& columnKey, const DocumentDefinition& definition) {
    CellColumn found;
    found.column = definition.НомерГрафы(tableKey, columnKey);
    if (found.column <= 0) return found;
    const std::optional<int> first = definition.НомерНачальныйТаблицы(tableKey);
    const int columnRow = first ? *first + found.column - 1 : -1;
    if (columnRow >= 0 && columnRow < definition.sColumnKinds.size()) {
        const double kind = ReadLeadingNumber(QLatin1Char('0') + definition.sColumnKinds[columnRow]);
        found.kind = wholeNumberWithin(kind, -1000, 1000).value_or(-1);
    }
    return found;
}

std::optional<TableCellRecord> readCellLine(const QStringList& fields, int element,
                                            const DocumentDefinition& definition, LineLookups& lookups) {
    if (fields.size() < 6) return std::nullopt;
    TableCellRecord record;
    record.element = element;
    // The row is a whole number of its own; row 0 is the header row, which a
    // cell line must not overwrite.
    const std::optional<int> row = integerField(fields[3], 1, kMaxTableRows);
    if (!row) return std::nullopt;
    record.row = *row;
    // The lines of a table come in a run: its columns are looked up once
    // for the run (the definition answers a key the same every time).
    if (fields[2] != lookups.tableKey) {
        lookups.tableKey = fields[2];
        lookups.columns.clear();
    }
    auto column = lookups.columns.constFind(fields[4]);
    if (column == lookups.columns.cend())
        column = lookups.columns.insert(fields[4], findCellColumn(fields[2], fields[4], definition));
    if (column->column <= 0) return std::nullopt;
    record.column = column->column;
    record.columnKind = column->kind;
    // Cells are stored as they are, but a line break would end the record, so
    // the writer stores it as "<ENTER>"; turn those back into line breaks.
    record.text = fields[5];
    UnescapeCellText(record.text);
    // A column often repeats the text of the row above (the plot, the point
    // type, the line style): the rows then share one copy of it.
    QString& above = lookups.lastTexts[quint64(quint32(element)) << 32 | quint32(record.column)];
    if (record.text == above)
        record.text = above;
    else
        above = record.text;
    return record;
}

// The record of a line that was read, as any record.
template <typename Record>
std::optional<DocumentRecord> asRecord(std::optional<Record> record) {
    if (!record) return std::nullopt;
    return DocumentRecord(std::move(*record));
}

std::optional<DocumentRecord> readLine(const QStringList& fields, const DocumentDefinition& definition,
                                       LineLookups& lookups) {
    if (fields[0] == kSectionWord) return asRecord(readSectionLine(fields, definition));
    if (fields[0] == kRasterWord) return asRecord(readRasterLine(fields, definition));
    if (fields.size() < 3) return std::nullopt;
    // Runs of lines name the same field: the last key's answer is kept (the
    // definition would answer it the same).
    if (fields[2] != lookups.fieldKey || lookups.field < 0) {
        lookups.fieldKey = fields[2];
        lookups.field = definition.НомерЗакладки(fields[2]);
        lookups.fieldKind = valueKindOf(definition.sFieldControlKinds.value(lookups.field));
    }
    const int field = lookups.field;
    if (field < 0 || field >= definition.fieldCount() || !isFieldIndex(field)) return std::nullopt;
    const int element = elementOfLine(fields[1], field);
    if (element == kNoElement) return std::nullopt;
    const ValueKind kind = lookups.fieldKind;
    if (kind == ValueKind::Table) return asRecord(readCellLine(fields, element, definition, lookups));
    if (auto value = readFieldValue(kind, fields)) return DocumentRecord(FieldValueRecord{element, *value});
    return std::nullopt;
}

QString valueText(const FieldValue& value) {
    switch (value.kind) {
    case ValueKind::Text:
    case ValueKind::Combo:
        return EscapeCellText(value.text);
    case ValueKind::Date:
        return value.date.isValid() ? FormatDate(value.date) : QString();
    case ValueKind::CheckBox:
        return value.checked ? kTicked : kUnticked;
    case ValueKind::Table:
    case ValueKind::None:
        break;
    }
    return {};
}

// Rows between two reports of progress.
constexpr int kRowsPerReport = 1024;

// Hands each line on with its origin, and counts the table rows written to report the save's progress.
struct LineOutput {
    const DocumentLineConsumer& take;
    WorkProgress& progress;
    qint64 rowsDone = 0;
    void add(QString line, const DocumentLineOrigin& origin = {}) { take(line, origin); }
    void tableRowDone() {
        if (++rowsDone % kRowsPerReport == 0) progress.advance(rowsDone);
    }
};

void appendTableLines(LineOutput& out, const DocumentDefinition& definition, const DocumentSource& source,
                      const SavedElement& table) {
    const QString& sectionKey = definition.sSectionKindKeys[table.kind];
    const QString copyText = QString::number(table.copy);
    const QString& tableKey = definition.sFieldKeys[table.field];
    const std::optional<int> first = definition.НомерНачальныйТаблицы(tableKey);
    if (!first) return;
    QStringList columnKeys;  // grid column c has key columnKeys[c - 1]
    const int columns = source.tableColumnCount(table.element);
    for (int c = 1; c < columns; ++c) {
        const int row = *first + c - 1;
        if (row >= definition.columnCount() || definition.sColumnTables[row].compare(tableKey, Qt::CaseInsensitive) != 0)
            break;
        columnKeys.append(definition.sColumnKeys[row]);
    }
    // Empty cells are left out (a reader would otherwise show an empty colour
    // cell in colour 1); the last row is always written so that the grid
    // comes back with all its rows.
    const int rows = std::min(source.tableRowCount(table.element), kMaxTableRows + 1);
    for (int r = 1; r < rows; ++r) {
        const QString rowText = QString::number(r);
        bool rowWritten = false;
        for (int c = 1; c <= columnKeys.size(); ++c) {
            QString text = source.tableCell(table.element, r, c);
            if (text.isEmpty() && !(r == rows - 1 && c == columnKeys.size() && !rowWritten)) continue;
            // Only the line-break step: a cell's quotes are doubled once, by the quoted line.
            EscapeCellText(text);
            out.add(JoinQuotedFields({sectionKey, copyText, tableKey, rowText, columnKeys[c - 1], text}),
                    DocumentLineOrigin{table.field, table.copy, r, *first + c - 1, -1});
            rowWritten = true;
        }
        out.tableRowDone();
    }
}

}  // namespace

ValueKind valueKindOf(const QString& controlKind) {
    static const QStringList textKinds = {
        QStringLiteral("Текст"), QStringLiteral("ТекстДата"), QStringLiteral("Обзор"), QStringLiteral("Шрифт"),
        QStringLiteral("Цвет"),  QStringLiteral("Исправить"), QStringLiteral("ТекстН")};
    if (textKinds.contains(controlKind)) return ValueKind::Text;
    if (controlKind == QStringLiteral("Комбо")) return ValueKind::Combo;
    if (controlKind == QStringLiteral("Дата")) return ValueKind::Date;
    if (controlKind == QStringLiteral("ГалочкаДа") || controlKind == QStringLiteral("ГалочкаНет"))
        return ValueKind::CheckBox;
    if (controlKind == QStringLiteral("Таблица")) return ValueKind::Table;
    return ValueKind::None;
}

DocumentLineParser::DocumentLineParser(const DocumentDefinition& definition)
    : m_definition(definition), m_tabsOfKind(definition.sectionKindCount(), 1) {}

void DocumentLineParser::addLine(const QString& line) {
    // Lines after the first empty line are not read, only counted.
    if (m_emptyLineMet || line.isEmpty()) {
        if (m_emptyLineMet && !line.isEmpty()) ++m_content.linesAfterEmptyLine;
        m_emptyLineMet = true;
        return;
    }
    const int index = m_line++;
    m_content.linesRead = m_line;
    const QStringList fields = SplitQuotedFields(line);
    if (fields.isEmpty()) {
        ++m_content.linesSkipped;
        return;
    }
    if (fields[0] == kFileHeaderWord) return;
    std::optional<DocumentRecord> record = readLine(fields, m_definition, m_lookups);
    const auto* section = record ? std::get_if<SectionRecord>(&*record) : nullptr;
    if (section && section->kind < m_tabsOfKind.size()) {
        const int tabs = std::max(int(section->present.count(true)), 1);
        const int others = std::accumulate(m_tabsOfKind.cbegin(), m_tabsOfKind.cend(), 0) - m_tabsOfKind[section->kind];
        if (others + tabs > kMaxDocumentTabs) record.reset();
        else m_tabsOfKind[section->kind] = tabs;
    }
    if (!record) {
        ++m_content.linesSkipped;
        return;
    }
    if (const auto* cell = std::get_if<TableCellRecord>(&*record)) {
        int& rows = m_content.tableRows[cell->element];
        if (cell->row + 1 > rows) {
            m_content.totalTableRows += cell->row + 1 - rows;
            rows = cell->row + 1;
        }
    }
    m_content.records.push_back({index, std::move(*record)});
}

DocumentFileContent parseDocumentLines(const QStringList& lines, const DocumentDefinition& definition) {
    DocumentLineParser parser(definition);
    for (const QString& line : lines) parser.addLine(line);
    return parser.takeContent();
}

QString documentContentProblem(const DocumentFileContent& content) {
    if (content.totalTableRows <= kMaxDocumentTableRows) return {};
    return QStringLiteral("таблицы документа содержали бы %1 строк, допустимо не более %2.")
        .arg(content.totalTableRows)
        .arg(kMaxDocumentTableRows);
}

void forEachSavedElement(const DocumentDefinition& definition, const DocumentSource& source,
                         const std::function<void(const SavedElement&)>& visit) {
    const int kinds = std::min(definition.sectionKindCount(), int(DocumentDefinition::kMaxSectionKinds));
    for (int k = 0; k < kinds; ++k) {
        const int firstField = definition.lSectionKindFirstFields.value(k, 0);
        const int endField = std::min(definition.lSectionKindFirstFields.value(k + 1, firstField),
                                      std::min(definition.fieldCount(), kFieldsPerCopy));
        const int copies = std::clamp(source.copyCount(k), 0, kMaxDocumentCopies);
        for (int c = 1; c <= copies; ++c) {
            if (!source.copyPresent(k, c)) continue;
            for (int i = firstField; i < endField; ++i) {
                const ValueKind kind = valueKindOf(definition.sFieldControlKinds[i]);
                if (definition.sFieldKeys[i].isEmpty() || kind == ValueKind::None) continue;
                visit(SavedElement{k, c, i, elementNumber(c, i), kind});
            }
        }
    }
}

qint64 savedTableRows(const DocumentDefinition& definition, const DocumentSource& source) {
    qint64 rows = 0;
    forEachSavedElement(definition, source, [&](const SavedElement& e) {
        if (e.valueKind == ValueKind::Table)
            rows += std::max(std::min(source.tableRowCount(e.element), kMaxTableRows + 1) - 1, 0);
    });
    return rows;
}

void writeDocumentFileLines(const DocumentDefinition& definition, const DocumentSource& source,
                            const DocumentLineConsumer& take, WorkProgress& progress) {
    LineOutput out{take, progress};
    // The header and section lines come from no value.
    out.add(fileHeaderLine());
    const int kinds = std::min(definition.sectionKindCount(), int(DocumentDefinition::kMaxSectionKinds));
    progress.beginStage(QStringLiteral("Сохранение файла..."), savedTableRows(definition, source));
    for (int k = 0; k < kinds; ++k) {
        const int n = std::clamp(source.copyCount(k), 0, kMaxDocumentCopies);
        QStringList fields = {kSectionWord, definition.sSectionKindKeys[k], QString::number(n)};
        for (int c = 1; c <= n; ++c)
            fields.append(source.copyPresent(k, c) ? kFlagSet : kFlagClear);
        for (int c = 1; c <= n; ++c)
            fields.append(source.copyPrinted(k, c) ? kFlagSet : kFlagClear);
        out.add(JoinQuotedFields(fields));
    }
    for (int k = 0; k < kinds; ++k) {
        for (int c = 1; c <= kMaxDocumentCopies; ++c) {
            const std::optional<DocumentFileRaster> raster = source.raster(k, c);
            if (!raster || !raster->registered) continue;
            QStringList fields = {kRasterWord, definition.sSectionKindKeys[k], QString::number(c)};
            for (RasterMember member : kRasterNumbers)
                fields.append(NumberToText((*raster).*member));
            fields.append(EscapeCellText(raster->path));
            out.add(JoinQuotedFields(fields), {-1, c, -1, -1, k});
        }
    }
    forEachSavedElement(definition, source, [&](const SavedElement& e) {
        if (e.valueKind == ValueKind::Table) {
            appendTableLines(out, definition, source, e);
            return;
        }
        const std::optional<FieldValue> value = source.fieldValue(e.element, e.valueKind);
        // A date picker without a date has nothing a reader could take back.
        if (value && !(e.valueKind == ValueKind::Date && !value->date.isValid())) {
            out.add(JoinQuotedFields({definition.sSectionKindKeys[e.kind], QString::number(e.copy),
                                      definition.sFieldKeys[e.field], valueText(*value)}),
                    {e.field, e.copy, -1, -1, -1});
        }
    });
    progress.advance(out.rowsDone);
}

QString resolveRasterFile(const QString& storedPath, const QString& programFolder) {
    if (storedPath.isEmpty()) return {};
    if (QFileInfo(storedPath).isFile()) return storedPath;
    const qsizetype cut = std::max(storedPath.lastIndexOf(QLatin1Char('/')), storedPath.lastIndexOf(QLatin1Char('\\')));
    const QString baseName = storedPath.mid(cut + 1);
    if (baseName.isEmpty() || baseName == QStringLiteral(".") || baseName == QStringLiteral("..")) return {};
    const QDir folder(programFolder);
    for (const QString& candidate : {folder.filePath(QStringLiteral("Растры/") + baseName), folder.filePath(baseName)}) {
        if (QFileInfo(candidate).isFile()) return candidate;
    }
    return {};
}

}  // namespace veredan
