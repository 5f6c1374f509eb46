#pragma once

#include <QString>
#include <QStringView>
#include <optional>

#include "import/coordinates/coordinate_file_content.h"

namespace veredan {

// The number a coordinate field starts with (blanks before it, a sign, digits
// or a point and digits, an exponent; reading stops at the first character
// that cannot continue it), or nullopt when the field does not start with a
// number at all, as a caption over the columns does not. With acceptComma a
// "," is read as the decimal point.
std::optional<double> LeadingCoordinate(QStringView field, bool acceptComma);

// The number a whole coordinate field holds: blanks around it, a sign,
// digits with at most one decimal point or comma, an exponent; nullopt when
// the field holds anything else ("н1", "12 м", "").
std::optional<double> WholeCoordinate(QStringView field);

// How much of a line a message quotes.
inline constexpr qsizetype kQuotedLineLength = 80;

// Collects the points of one file for a reader: counts the points against the
// table limit and lists the lines that were passed over.
class PointListBuilder {
public:
    explicit PointListBuilder(qsizetype maxPoints = kMaxImportedPoints) : m_maxPoints(maxPoints) {}

    // Room for the points of this many lines (at most the limit), so the
    // list is not moved while it grows.
    void reserve(qsizetype lines);
    // Appends a point read from the 1-based line. False when the list is full:
    // the content is then a refusal and the reader stops.
    bool append(qsizetype line, QString pointName, double x, double y);
    // The same for a point whose other fields the reader has set.
    bool append(qsizetype line, PointRecord point);
    // A line with a point's fields but no number where X or Y should be.
    void skipLine(qsizetype line);
    void refuse(QString message, qsizetype line = 0);

    bool refused() const { return m_content.refused(); }
    // The content so far, for readers that amend points already appended
    // and keep their own contour starts.
    CoordinateFileContent& content() { return m_content; }
    const CoordinateFileContent& content() const { return m_content; }
    CoordinateFileContent take() { return std::move(m_content); }

private:
    // False, after refusing the file, when the list is full or refused.
    bool roomFor(qsizetype line);
    qsizetype m_maxPoints;
    CoordinateFileContent m_content;
};

// Appends the point of a line whose X and Y fields are given; a field that
// does not start with a number makes the line a skipped one. False when the
// reader must stop (the list is full).
bool AppendPointOfFields(PointListBuilder& builder, qsizetype line, QString pointName, QStringView xField,
                         QStringView yField, bool acceptComma);

// The text without the blanks (spaces) at its start.
QStringView WithoutLeadingBlanks(QStringView text);
// The text without the blanks (spaces) at both ends.
QStringView WithoutSurroundingBlanks(QStringView text);
// True when the text holds a character other than a blank.
bool HoldsMoreThanBlanks(QStringView text);

}  // namespace veredan
