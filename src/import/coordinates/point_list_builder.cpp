/*
 * Gathers the points of one import into a single content object and gives readers the text helpers
 * that decide whether a field holds a number. Both append forms go through roomFor, which turns
 * the content into a refusal when a point would exceed the limit; a refused builder takes no
 * further points, so a reader can stop at the first false. Lines without usable coordinates are
 * counted and, up to a cap, listed.
 */
#include "import/coordinates/point_list_builder.h"

#include <algorithm>

#include "common/large_buffers.h"
#include "common/numbers.h"

namespace veredan {

namespace {

// ASCII digits only, whereas QChar::isDigit also accepts those of other scripts.
bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

bool isFieldBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

}  // namespace

std::optional<double> LeadingCoordinate(QStringView field, bool acceptComma) {
    qsizetype i = 0;
    while (i < field.size() && isFieldBlank(field[i])) ++i;
    if (i < field.size() && (field[i] == QLatin1Char('-') || field[i] == QLatin1Char('+'))) ++i;
    const auto isPoint = [acceptComma](QChar c) {
        return c == QLatin1Char('.') || (acceptComma && c == QLatin1Char(','));
    };
    // After the optional sign a digit, or a point and a digit, must follow directly: "-.5" passes,
    // "- 5" and "-" do not.
    const bool startsWithNumber = i < field.size() &&
                                  (isDigit(field[i]) || (isPoint(field[i]) && i + 1 < field.size() && isDigit(field[i + 1])));
    if (!startsWithNumber) return std::nullopt;
    return ReadLeadingNumberIn(field, acceptComma);
}

std::optional<double> WholeCoordinate(QStringView field) {
    qsizetype begin = 0;
    qsizetype end = field.size();
    while (begin < end && isFieldBlank(field[begin])) ++begin;
    while (end > begin && isFieldBlank(field[end - 1])) --end;
    const QStringView text = field.mid(begin, end - begin);
    qsizetype i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) ++i;
    // Counted on both sides of the decimal mark, so "5." and ",5" pass and a lone "." does not.
    qsizetype digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && (text[i] == QLatin1Char('.') || text[i] == QLatin1Char(','))) {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) ++i;
        const qsizetype exponentStart = i;
        while (i < text.size() && isDigit(text[i])) ++i;
        if (i == exponentStart) return std::nullopt;
    }
    // Catches whatever is left over: in "1.234,5" the scan stops at the comma, a second decimal
    // mark.
    if (i != text.size()) return std::nullopt;
    return ReadLeadingNumberIn(text, true);
}

// m_maxPoints must not be negative, as std::clamp needs a lower bound that is not above the upper
// one.
void PointListBuilder::reserve(qsizetype lines) {
    // A range that ends before it starts (a first row past the last) holds no line.
    m_content.points.reserve(static_cast<std::size_t>(std::clamp<qsizetype>(lines, 0, m_maxPoints)));
    AdviseLargePages(m_content.points);
}

bool PointListBuilder::append(qsizetype line, QString pointName, double x, double y) {
    if (!roomFor(line)) return false;
    // Made in place: a record is large, and a moved temporary would be
    // written and destroyed once more for every point.
    PointRecord& point = m_content.points.emplace_back();
    point.pointName = std::move(pointName);
    point.x = x;
    point.y = y;
    return true;
}

bool PointListBuilder::append(qsizetype line, PointRecord point) {
    if (!roomFor(line)) return false;
    m_content.points.push_back(std::move(point));
    return true;
}

bool PointListBuilder::roomFor(qsizetype line) {
    // Tested first because refuse empties the list: by its size alone, a refused builder would
    // seem to have room again.
    if (refused()) return false;
    if (static_cast<qsizetype>(m_content.points.size()) >= m_maxPoints) {
        refuse(QStringLiteral("точек в файле больше, чем вмещает таблица (%1)").arg(m_maxPoints), line);
        // refuse sets Format, so the more exact reason has to be set after it.
        m_content.refusal = CoordinateFileContent::Refusal::TooManyPoints;
        return false;
    }
    return true;
}

void PointListBuilder::skipLine(qsizetype line) {
    ++m_content.skippedLineCount;
    if (static_cast<qsizetype>(m_content.skippedLines.size()) < kMaxListedSkippedLines) {
        m_content.skippedLines.push_back(line);
    }
}

void PointListBuilder::refuse(QString message, qsizetype line) {
    // clear alone keeps the storage; shrink_to_fit asks for its release. The skipped lines and
    // their count stay.
    m_content.points.clear();
    m_content.points.shrink_to_fit();
    m_content.contourStarts.clear();
    m_content.refusal = CoordinateFileContent::Refusal::Format;
    m_content.message = std::move(message);
    m_content.refusalLine = line;
}

bool AppendPointOfFields(PointListBuilder& builder, qsizetype line, QString pointName, QStringView xField,
                         QStringView yField, bool acceptComma) {
    const std::optional<double> x = LeadingCoordinate(xField, acceptComma);
    const std::optional<double> y = LeadingCoordinate(yField, acceptComma);
    if (!x || !y) {
        builder.skipLine(line);
        // True although no point was added: a skipped line must not stop the reader.
        return true;
    }
    return builder.append(line, std::move(pointName), *x, *y);
}

// Spaces only: a tab stays, unlike with isFieldBlank. The result is a view into the caller's text,
// which must outlive it.
QStringView WithoutLeadingBlanks(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
    return text.mid(i);
}

QStringView WithoutSurroundingBlanks(QStringView text) {
    text = WithoutLeadingBlanks(text);
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' ')) --end;
    return text.left(end);
}

// A tab counts as more than a blank here; an empty text gives false.
bool HoldsMoreThanBlanks(QStringView text) {
    for (const QChar c : text) {
        if (c != QLatin1Char(' ')) return true;
    }
    return false;
}

}  // namespace veredan
