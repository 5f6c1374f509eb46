#include "import/coordinates/point_list_builder.h"

#include <algorithm>

#include "common/numbers.h"

namespace veredan {

namespace {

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
    const bool startsWithNumber = i < field.size() &&
                                  (isDigit(field[i]) || (isPoint(field[i]) && i + 1 < field.size() && isDigit(field[i + 1])));
    if (!startsWithNumber) return std::nullopt;
    return ReadLeadingNumberIn(field, acceptComma);
}

void PointListBuilder::reserve(qsizetype lines) {
    m_content.points.reserve(static_cast<std::size_t>(std::min(lines, m_maxPoints)));
}

bool PointListBuilder::append(qsizetype line, QString pointName, double x, double y) {
    PointRecord point;
    point.pointName = std::move(pointName);
    point.x = x;
    point.y = y;
    return append(line, std::move(point));
}

bool PointListBuilder::append(qsizetype line, PointRecord point) {
    if (refused()) return false;
    if (static_cast<qsizetype>(m_content.points.size()) >= m_maxPoints) {
        refuse(QStringLiteral("точек в файле больше, чем вмещает таблица (%1)").arg(m_maxPoints), line);
        m_content.refusal = CoordinateFileContent::Refusal::TooManyPoints;
        return false;
    }
    m_content.points.push_back(std::move(point));
    return true;
}

void PointListBuilder::skipLine(qsizetype line) {
    ++m_content.skippedLineCount;
    if (static_cast<qsizetype>(m_content.skippedLines.size()) < kMaxListedSkippedLines) {
        m_content.skippedLines.push_back(line);
    }
}

void PointListBuilder::refuse(QString message, qsizetype line) {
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
        return true;
    }
    return builder.append(line, std::move(pointName), *x, *y);
}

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

bool HoldsMoreThanBlanks(QStringView text) {
    for (const QChar c : text) {
        if (c != QLatin1Char(' ')) return true;
    }
    return false;
}

}  // namespace veredan
