#include "import/coordinates/delimited_text_reader.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/contour_geometry.h"
#include "common/text_helpers.h"
#include "drawing/contour_ranges.h"
#include "import/coordinates/coordinate_file_text.h"
#include "import/coordinates/point_list_builder.h"

namespace veredan {

namespace {

QString generatedDesignation(qsizetype runningNumber, int prefixMode) {
    const QString number = QString::number(runningNumber);
    return prefixMode == 1 || prefixMode == 2 ? QStringLiteral("н") + number : number;
}

bool startsWithNewPointLetter(const QString& text) {
    return text.startsWith(QStringLiteral("н")) || text.startsWith(QStringLiteral("Н"));
}

// The designation read from the file: one double quote off each end (only
// while more than one character is left) and the blanks around it.
QString fileDesignation(QStringView field) {
    QStringView text = field;
    if (text.size() > 1 && text.front() == QLatin1Char('"')) text = text.mid(1);
    if (text.size() > 1 && text.back() == QLatin1Char('"')) text.chop(1);
    return WithoutSurroundingBlanks(text).toString();
}

// A line's designation, and whether the reader made it from the running
// number rather than took it from the file.
struct TextLineDesignation {
    QString text;
    bool generated = false;
};

TextLineDesignation designationOf(const QList<QStringView>& fields, const TextImportSettings& settings,
                                  const TextImportNaming& naming, qsizetype runningNumber) {
    if (naming.numberingMode == 0) return {};
    if (naming.numberingMode == 1 && settings.nameColumnUsed && settings.nameColumn >= 1) {
        QString name = fileDesignation(fields[settings.nameColumn - 1]);
        if (!name.isEmpty()) {
            if (naming.prefixMode == 2 && !startsWithNewPointLetter(name)) name.prepend(QStringLiteral("н"));
            return {name, false};
        }
    }
    return {generatedDesignation(runningNumber, naming.prefixMode), true};
}

// A line back at its contour's first point (exactly its X and Y) is that
// corner again, not a corner of its own: a designation the reader made for
// it becomes the first point's. The later numbering leaves a point that has
// a designation alone, so without this a ring closed on its first point
// would list that corner twice under two names. The contours are those the
// import splits the list into (each ends at the first later point with its
// first point's X and Y); every other line keeps its running number.
void nameReturnsToContourStart(std::vector<PointRecord>& points, const std::vector<bool>& generated) {
    std::vector<std::int32_t> starts;
    ListContourStarts(points, starts);
    for (const ContourRange& contour : ContourRangesOf(points.size(), starts)) {
        const PointRecord& first = points[static_cast<std::size_t>(contour.first)];
        for (std::int32_t i = contour.first + 1; i <= contour.last; ++i) {
            PointRecord& point = points[static_cast<std::size_t>(i)];
            if (generated[static_cast<std::size_t>(i)] && point.x == first.x && point.y == first.y) {
                point.pointName = first.pointName;
            }
        }
    }
}

// True when two blanks follow each other somewhere in the line (a plain scan:
// the general substring search costs more than the rest of the line's work).
bool holdsDoubleBlank(QStringView line) {
    for (qsizetype i = 1; i < line.size(); ++i) {
        if (line[i] == QLatin1Char(' ') && line[i - 1] == QLatin1Char(' ')) return true;
    }
    return false;
}

}  // namespace

CoordinateFileContent ReadDelimitedTextFile(const QByteArray& bytes, const TextImportSettings& settings,
                                            const TextImportNaming& naming, qsizetype maxPoints) {
    PointListBuilder builder(maxPoints);
    if (settings.xColumn < 1) {
        builder.refuse(QStringLiteral("Не выбран столбец для ввода координаты X."));
        return builder.take();
    }
    if (settings.yColumn < 1) {
        builder.refuse(QStringLiteral("Не выбран столбец для ввода координаты Y."));
        return builder.take();
    }
    // A designation column counts only while designations are read from it.
    const bool namesRead = settings.nameColumnUsed && naming.numberingMode == 1;
    const qsizetype minimumFields =
        std::max({namesRead ? settings.nameColumn : 0, settings.xColumn, settings.yColumn});
    const QString text = DecodeCoordinateFileText(bytes);
    const QList<QStringView> lines = SplitCoordinateFileLineViews(text);
    builder.reserve(lines.size());
    qsizetype runningNumber = 0;
    std::vector<bool> generated;  // per point: its designation was made by the reader
    QString collapsed;  // a line with runs of blanks, copied only to collapse them
    QList<QStringView> fields;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        QStringView line = lines[index];
        if (settings.trimLeadingBlanks) line = WithoutLeadingBlanks(line);
        if (settings.collapseBlanks && holdsDoubleBlank(line)) {
            collapsed = line.toString();
            CollapseDoubleSpaces(collapsed);
            line = collapsed;
        }
        if (!HoldsMoreThanBlanks(line)) continue;
        SplitLineFields(line, settings.delimiter, fields);
        if (fields.size() < 2 || fields.size() < minimumFields) continue;  // one field: no delimiter
        const std::optional<double> x = LeadingCoordinate(fields[settings.xColumn - 1], true);
        const std::optional<double> y = LeadingCoordinate(fields[settings.yColumn - 1], true);
        if (!x || !y) {
            builder.skipLine(index + 1);
            continue;
        }
        ++runningNumber;
        TextLineDesignation designation = designationOf(fields, settings, naming, runningNumber);
        if (!builder.append(index + 1, std::move(designation.text), *x, *y)) break;
        generated.push_back(designation.generated);
    }
    if (!builder.refused()) nameReturnsToContourStart(builder.content().points, generated);
    return builder.take();
}

QString CsvNoDelimiterMessage() {
    return QStringLiteral(
        "Неверный формат файла: нет символа-разделителя. Должен быть либо символ ; (точка с запятой), либо символ "
        "Tab.");
}

std::optional<QChar> CsvDelimiter(const QByteArray& bytes) {
    if (bytes.contains('\t')) return QLatin1Char('\t');
    if (bytes.contains(';')) return QLatin1Char(';');
    return std::nullopt;
}

namespace {

// The first line of the bytes holding more than blanks, decoded; a line is
// looked at only within its first few kilobytes.
QString firstTextLine(const QByteArray& bytes) {
    constexpr qsizetype kLongestCaption = 4096;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && end - start < kLongestCaption && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        const QString line = DecodeCoordinateFileText(bytes.mid(start, end - start));
        if (!line.trimmed().isEmpty()) return line;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;  // a long blank line
        start = end + 1;
    }
    return {};
}

// Which of designation (0), X (1) and Y (2) a caption names; -1 for none.
int captionColumnKind(QStringView field) {
    const QString caption = fileDesignation(field).toLower();
    if (caption == QStringLiteral("№") || caption == QStringLiteral("номер") || caption == QStringLiteral("обозначение"))
        return 0;
    if (caption == QStringLiteral("x") || caption == QStringLiteral("х")) return 1;
    if (caption == QStringLiteral("y") || caption == QStringLiteral("у")) return 2;
    return -1;
}

}  // namespace

TextFileLayoutHint CsvLayoutHint(const QByteArray& bytes) {
    TextFileLayoutHint hint;
    hint.delimiter = CsvDelimiter(bytes);
    if (!hint.delimiter) return hint;
    const QString line = firstTextLine(bytes);
    QList<QStringView> fields;
    SplitLineFields(line, *hint.delimiter, fields);
    std::array<int, 3> columns{0, 0, 0};
    for (qsizetype i = 0; i < fields.size() && i < kMaxTextImportColumn; ++i) {
        const int kind = captionColumnKind(fields[i]);
        if (kind >= 0 && columns[std::size_t(kind)] == 0) columns[std::size_t(kind)] = int(i) + 1;
    }
    if (columns[1] > 0 && columns[2] > 0) hint.columns = columns;
    return hint;
}

CoordinateFileContent ReadCsvFile(const QByteArray& bytes, qsizetype maxPoints) {
    PointListBuilder builder(maxPoints);
    const std::optional<QChar> separator = CsvDelimiter(bytes);
    if (!separator) {
        builder.refuse(CsvNoDelimiterMessage());
        return builder.take();
    }
    const QString text = DecodeCoordinateFileText(bytes);
    const QList<QStringView> lines = SplitCoordinateFileLineViews(text);
    builder.reserve(lines.size());
    QList<QStringView> fields;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QStringView line = lines[index];
        SplitLineFields(line, *separator, fields);
        // Empty fields at the end (a spreadsheet's empty columns) carry nothing.
        while (!fields.isEmpty() && fields.back().trimmed().isEmpty()) fields.removeLast();
        if (fields.isEmpty()) continue;
        const std::optional<double> x = fields.size() == 2 ? WholeCoordinate(fields[0]) : std::nullopt;
        const std::optional<double> y = fields.size() == 2 ? WholeCoordinate(fields[1]) : std::nullopt;
        if (!x || !y) {
            CoordinateFileContent refused;
            refused.refusal = CoordinateFileContent::Refusal::Columns;
            refused.refusalLine = index + 1;
            refused.message = line.left(kQuotedLineLength).toString();
            return refused;
        }
        if (!builder.append(index + 1, QString(), *x, *y)) break;
    }
    return builder.take();
}

}  // namespace veredan
