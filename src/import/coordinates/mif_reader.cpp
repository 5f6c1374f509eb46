/*
 * Reads a MapInfo interchange pair, the graphic file and its data file, into a list of contour
 * points, and lists the data columns for the column dialog. Both entry points first decode the
 * files and read the header. The import then walks the lines after "DATA" twice: one pass turns
 * figures into contours, the second places point objects, which must come later because they are
 * matched against points already listed. Both passes count objects to data rows by the same rule,
 * so attributes stay aligned. A refusal ends the reading, and the list is handed over either way.
 */
#include "import/coordinates/mif_reader.h"

#include <array>
#include <cmath>

#include "common/numbers.h"
#include "common/text_helpers.h"
#include "import/coordinates/coordinate_file_text.h"

namespace veredan {

namespace {

// Counts above this are no figure a table could take; they are clamped so
// that arithmetic on them stays exact.
constexpr double kMaxCount = 1e15;

bool isBlankOrTab(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// Up to fields.size() fields of a line cut at runs of blanks and tabs; the
// number of fields found.
template <std::size_t N>
std::size_t cutAtBlanks(QStringView line, std::array<QStringView, N>& fields) {
    std::size_t found = 0;
    qsizetype i = 0;
    // Text after the Nth field stays unread, so callers can demand a minimum number of fields but
    // do not notice extra ones.
    while (found < N) {
        while (i < line.size() && isBlankOrTab(line[i])) ++i;
        if (i >= line.size()) break;
        const qsizetype start = i;
        while (i < line.size() && !isBlankOrTab(line[i])) ++i;
        fields[found++] = line.mid(start, i - start);
    }
    return found;
}

// Matches whole words: "POINT 1 2" starts with POINT, "POINTS" does not. This also makes the order
// of keywords in a table irrelevant.
bool startsWithWord(QStringView line, QLatin1StringView word) {
    return line.startsWith(word, Qt::CaseInsensitive) &&
           (line.size() == word.size() || !line[word.size()].isLetterOrNumber());
}

enum class MifObject { NotObject, Point, Line, Pline, Region, Arc, Rect, RoundRect, Ellipse, Text, Multipoint,
                       Collection, None };

// Expects a trimmed line, since the first character decides whether it is looked up at all. Style
// clauses and other unlisted words come out as NotObject.
MifObject objectOf(QStringView line) {
    static constexpr std::array<std::pair<QLatin1StringView, MifObject>, 12> keywords{{
        {QLatin1StringView("POINT"), MifObject::Point},
        {QLatin1StringView("LINE"), MifObject::Line},
        {QLatin1StringView("PLINE"), MifObject::Pline},
        {QLatin1StringView("REGION"), MifObject::Region},
        {QLatin1StringView("ARC"), MifObject::Arc},
        {QLatin1StringView("RECT"), MifObject::Rect},
        {QLatin1StringView("ROUNDRECT"), MifObject::RoundRect},
        {QLatin1StringView("ELLIPSE"), MifObject::Ellipse},
        {QLatin1StringView("TEXT"), MifObject::Text},
        {QLatin1StringView("MULTIPOINT"), MifObject::Multipoint},
        {QLatin1StringView("COLLECTION"), MifObject::Collection},
        {QLatin1StringView("NONE"), MifObject::None},
    }};
    if (line.isEmpty() || !line.front().isLetter()) return MifObject::NotObject;  // point and count lines
    for (const auto& [word, object] : keywords) {
        if (startsWithWord(line, word)) return object;
    }
    return MifObject::NotObject;
}

// A collection's parts are objects of their own kind inside it.
bool canBeCollectionPart(MifObject object) {
    return object == MifObject::Region || object == MifObject::Pline || object == MifObject::Multipoint;
}

// The header clauses (before "DATA") read from the graphic file.
struct MifHeader {
    qsizetype dataLine = -1;  // index of the "DATA" line; -1 when there is none
    QString delimiter = QStringLiteral("\t");
    // Index of the first "COLUMNS" line; the column names start on the line after it. -1 when
    // there is none.
    qsizetype columnsLine = -1;
    double declaredColumns = 0;
};

// Stops at "DATA", so object lines cannot be taken for header clauses. The first "COLUMNS" and the
// first "DELIMITER" count, later ones are ignored.
MifHeader readHeader(const QList<QStringView>& lines) {
    MifHeader header;
    bool delimiterFound = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = lines[i].trimmed();
        if (startsWithWord(line, QLatin1StringView("DATA"))) {
            header.dataLine = i;
            break;
        }
        if (header.columnsLine < 0 && startsWithWord(line, QLatin1StringView("COLUMNS"))) {
            header.columnsLine = i;
            header.declaredColumns = DigitsToNumber(line.toString());
        }
        const qsizetype keyword = delimiterFound ? -1 : line.indexOf(QLatin1StringView("DELIMITER"), 0,
                                                                      Qt::CaseInsensitive);
        if (keyword >= 0) {
            delimiterFound = true;
            const qsizetype open = line.indexOf(QLatin1Char('"'), keyword);
            const qsizetype close = open < 0 ? -1 : line.indexOf(QLatin1Char('"'), open + 1);
            // For DELIMITER "," the quotes are at 10 and 12, which gives the one character at 11.
            // An empty or unclosed pair of quotes fails the test and leaves the tab, so the
            // delimiter is never empty.
            if (close > open + 1) header.delimiter = line.mid(open + 1, close - open - 1).toString();
        }
    }
    return header;
}

// The character set clause of the header: "UTF-8" makes both files UTF-8.
bool declaresUtf8(const QByteArray& mif) {
    qsizetype start = 0;
    while (start < mif.size()) {
        qsizetype end = start;
        while (end < mif.size() && mif[end] != '\n' && mif[end] != '\r') ++end;
        const QByteArray line = mif.mid(start, end - start).trimmed().toUpper();
        start = end + 1;
        if (line.startsWith("DATA")) return false;
        const qsizetype keyword = line.indexOf("CHARSET");
        if (keyword < 0) continue;
        const qsizetype open = line.indexOf('"', keyword);
        const qsizetype close = open < 0 ? -1 : line.indexOf('"', open + 1);
        return close > open && line.mid(open + 1, close - open - 1).trimmed() == "UTF-8";
    }
    return false;
}

QString decode(const QByteArray& bytes, bool utf8) {
    if (!utf8) return DecodeCoordinateFileText(bytes);
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF")) view = view.sliced(3);
    return QString::fromUtf8(view);
}

// The line lists are views into the two strings beside them, so the strings must stay unchanged
// and alive as long as anything uses the lines or rows.
struct MifTexts {
    QString mif;
    QString mid;
    QList<QStringView> mifLines;
    QList<QStringView> midRows;
    MifHeader header;
};

// The order matters: the character set is found before decoding, the lines are cut from the
// finished strings, and the header is read from those lines. It fills the caller's object so that
// the views refer to strings the caller keeps.
void decodeBoth(const QByteArray& mifBytes, const QByteArray& midBytes, MifTexts& texts) {
    const bool utf8 = declaresUtf8(mifBytes);
    texts.mif = decode(mifBytes, utf8);
    texts.mid = decode(midBytes, utf8);
    texts.mifLines = SplitCoordinateFileLineViews(texts.mif);
    texts.midRows = SplitCoordinateFileLineViews(texts.mid);
    texts.header = readHeader(texts.mifLines);
}

// The fields of a data row up to `count`, cut at the delimiter outside
// double quotes (a doubled quote inside a quoted text stays in it).
std::vector<QStringView> rowFields(QStringView row, QStringView delimiter, qsizetype count) {
    std::vector<QStringView> fields;
    // An empty delimiter would match at every position without moving on, cutting off nothing but
    // empty fields.
    if (delimiter.isEmpty()) {
        fields.push_back(row);
        return fields;
    }
    bool quoted = false;
    qsizetype start = 0;
    // With a comma and a count of 3, the row 1,"a,b",2 gives 1, "a,b" and 2, because the comma
    // between quotes is passed over. A doubled quote flips the state twice and so changes nothing.
    for (qsizetype i = 0; i < row.size() && static_cast<qsizetype>(fields.size()) < count;) {
        if (row[i] == QLatin1Char('"')) {
            quoted = !quoted;
            ++i;
        } else if (!quoted && row.mid(i).startsWith(delimiter)) {
            fields.push_back(row.mid(start, i - start));
            i += delimiter.size();
            start = i;
        } else {
            ++i;
        }
    }
    // The text after the last delimiter is a field too, unless the wanted count was already
    // reached; an empty row gives one empty field.
    if (static_cast<qsizetype>(fields.size()) < count) fields.push_back(row.mid(start));
    return fields;
}

// The number of fields of a data row, counted up to `limit`.
qsizetype fieldCount(QStringView row, QStringView delimiter, qsizetype limit) {
    if (delimiter.isEmpty()) return 1;
    // One more than the delimiters met, by the same quote rule as the cutting of rows, so the
    // offered columns agree with the fields read later.
    qsizetype count = 1;
    bool quoted = false;
    for (qsizetype i = 0; i < row.size() && count < limit;) {
        if (row[i] == QLatin1Char('"')) {
            quoted = !quoted;
            ++i;
        } else if (!quoted && row.mid(i).startsWith(delimiter)) {
            ++count;
            i += delimiter.size();
        } else {
            ++i;
        }
    }
    return count;
}

// A data value without its surrounding double quotes; a doubled quote inside
// a quoted text is one quote, a lone quote is nothing.
QString cleanValue(QStringView value) {
    // Noted before the quotes are stripped, as it can't be told afterwards. The value "a ""b"""
    // loses its outer quotes and then becomes a "b". A quote on one side only is stripped as well,
    // but doubled quotes inside are then left alone.
    const bool quoted = value.size() >= 2 && value.front() == QLatin1Char('"') && value.back() == QLatin1Char('"');
    if (value.size() >= 2 && value.front() == QLatin1Char('"')) value = value.mid(1);
    if (value.size() < 2) {
        if (value == u"\"") return {};
    } else if (value.back() == QLatin1Char('"')) {
        value.chop(1);
    }
    QString text = value.toString();
    if (quoted) text.replace(QLatin1StringView("\"\""), QLatin1StringView("\""));
    return text;
}

// A column choice as a 1-based field position; 0 for none.
qsizetype columnPosition(const QString& choice) {
    // "3" gives 3; "0", "-1", "(нет)" and an empty text all give 0, since they are either not
    // positive or not a number.
    bool ok = false;
    const qsizetype position = choice.trimmed().toLongLong(&ok);
    return ok && position > 0 ? position : 0;
}

struct ObjectAttributes {
    QString pointName;
    QString parcelName;
    QString note;
};

// The values of the chosen columns in the data rows.
class MidAttributes {
public:
    MidAttributes(const MifTexts& texts, const MifColumnChoice& columns)
        : m_rows(texts.midRows), m_delimiter(texts.header.delimiter),
          m_positions{columnPosition(columns.pointColumn), columnPosition(columns.contourColumn),
                      columnPosition(columns.noteColumn)} {
        // The rightmost chosen column limits the cutting of rows: with columns 2 and 5 chosen, a
        // row is cut into its first five fields at most.
        for (const qsizetype position : m_positions) m_lastPosition = std::max(m_lastPosition, position);
    }

    ObjectAttributes of(qint64 row) const {
        ObjectAttributes attributes;
        // An object without a data row, or a run with no column chosen, gets empty attributes;
        // this is not an error. A row too short for a chosen column likewise gives an empty value
        // below.
        if (row < 0 || row >= m_rows.size() || m_lastPosition == 0) return attributes;
        const std::vector<QStringView> fields = rowFields(m_rows[row], m_delimiter, m_lastPosition);
        const auto value = [&fields](qsizetype position) {
            return position > 0 && position <= static_cast<qsizetype>(fields.size())
                       ? cleanValue(fields[static_cast<std::size_t>(position - 1)])
                       : QString();
        };
        attributes.pointName = value(m_positions[0]);
        attributes.parcelName = value(m_positions[1]);
        attributes.note = value(m_positions[2]);
        return attributes;
    }

private:
    // Refers to the rows of the texts given to the constructor, which must outlive this object.
    const QList<QStringView>& m_rows;
    QString m_delimiter;
    std::array<qsizetype, 3> m_positions;
    qsizetype m_lastPosition = 0;
};

// Counts objects to their data rows: every object takes the next row, except
// the parts of a collection, which share the collection's.
class RowCounter {
public:
    // The object begins; true when it took a new row.
    bool objectBegins(MifObject object, QStringView line) {
        // After "COLLECTION 3", the next three regions, polylines or multipoints stay on the
        // collection's row. An object of another kind ends the collection early and takes a new
        // row.
        if (m_collectionParts > 0 && canBeCollectionPart(object)) {
            --m_collectionParts;
            return false;
        }
        ++m_row;
        m_collectionParts = 0;
        if (object == MifObject::Collection) {
            std::array<QStringView, 2> fields;
            if (cutAtBlanks(line, fields) == 2) {
                // Limited to the range from 0 to kMaxCount before the cast, since converting a
                // double outside the integer's range is undefined.
                m_collectionParts = static_cast<qint64>(std::min(std::max(ReadLeadingNumberIn(fields[1], false), 0.0),
                                                                 kMaxCount));
            }
        }
        return true;
    }
    qint64 row() const { return m_row; }

private:
    // Starts before the first row, so the first object lands on row 0.
    qint64 m_row = -1;
    qint64 m_collectionParts = 0;
};

// Reads n numbers from fields; false when one does not start with a number.
template <std::size_t N>
bool numbersOf(const std::array<QStringView, N>& fields, std::size_t first, std::size_t count, double* out) {
    // When this fails, numbers before the bad one are already in out; the callers refuse the file
    // then and do not use them.
    for (std::size_t k = 0; k < count; ++k) {
        const std::optional<double> number = LeadingCoordinate(fields[first + k], true);
        if (!number) return false;
        out[k] = *number;
    }
    return true;
}

// Reads figures line by line as a small state machine. An object line may set up sections; a count
// line opens a section and starts a contour; point lines fill it; then comes the next count or the
// next object. "REGION 2" thus expects a count, that many points, a second count and its points.
// Lines, rectangles and ellipses are finished on their own line and leave the state alone.
class MifFigureReader {
public:
    MifFigureReader(const MifTexts& texts, const MidAttributes& attributes, FigurePointList& points)
        : m_texts(texts), m_attributes(attributes), m_points(points) {}

    // The figures, in file order. False when the file was refused.
    bool readFigures() {
        const QList<QStringView>& lines = m_texts.mifLines;
        for (qsizetype i = m_texts.header.dataLine + 1; i < lines.size(); ++i) {
            // Line numbers in messages are 1-based.
            m_line = i + 1;
            const QStringView line = lines[i].trimmed();
            if (line.isEmpty()) continue;
            bool ok = true;
            if (m_expect == Expect::Count) {
                ok = countLine(line);
            } else if (m_expect == Expect::Points) {
                ok = pointLine(line);
            } else {
                ok = objectLine(line);
            }
            if (!ok) return false;
        }
        // The file ended while a count or points were still due, so the last object is incomplete
        // and the file is refused.
        if (m_expect != Expect::Nothing) {
            return refuse(QStringLiteral("файл обрывается: у объекта, начатого в строке %1, не хватает точек")
                              .arg(m_objectLine),
                          lines.size());
        }
        return true;
    }

private:
    enum class Expect { Nothing, Count, Points };

    // Returns false so that a caller can refuse and leave in one statement.
    bool refuse(const QString& message, qsizetype line) {
        m_points.refuse(message, line);
        return false;
    }

    bool countLine(QStringView line) {
        const std::optional<double> count = LeadingCoordinate(line, false);
        if (!count || *count < 0) return refuse(QStringLiteral("ожидалось число точек, а не \"%1\"").arg(quoted(line)), m_line);
        // The section is taken off when its count is read, so the number left means sections whose
        // count line is still to come.
        --m_sectionsLeft;
        m_pointsLeft = static_cast<qint64>(RoundHalfEven(std::min(*count, kMaxCount), 0));
        m_points.startContour();
        afterSectionPoints();
        return true;
    }

    // Chooses what the next line must be, both after a count and after a section's last point. A
    // section of zero points is passed over at once: the next count is due, or nothing if that was
    // the last section.
    void afterSectionPoints() {
        if (m_pointsLeft > 0) {
            m_expect = Expect::Points;
        } else {
            m_expect = m_sectionsLeft > 0 ? Expect::Count : Expect::Nothing;
        }
    }

    bool pointLine(QStringView line) {
        std::array<QStringView, 2> fields;
        double xy[2] = {0.0, 0.0};
        if (cutAtBlanks(line, fields) < 2 || !numbersOf(fields, 0, 2, xy)) {
            return refuse(QStringLiteral("ожидались координаты точки, а не \"%1\"").arg(quoted(line)), m_line);
        }
        --m_pointsLeft;
        const bool last = m_pointsLeft == 0;
        // The file gives the east value first and the north value second, hence the swapped
        // indexes.
        FigurePoint point = figurePoint(xy[1], xy[0]);
        // In an open polyline of four points the first three are marked and the fourth is not;
        // region points are not marked.
        point.exclude = m_polyline && !last;
        if (!m_points.add(point, m_line)) return false;
        // A polyline whose last point returns to its first is closed: the
        // import normalises it like a region.
        if (m_polyline && last && m_points.currentContourHasPoints()) {
            // The record's x holds north and its y holds east. The comparison is exact, without a
            // tolerance.
            const PointRecord& first = m_points.currentContourFirst();
            if (first.x == point.north && first.y == point.east) m_points.clearExcludeOfCurrentContour();
        }
        if (last) afterSectionPoints();
        return true;
    }

    bool objectLine(QStringView line) {
        const MifObject object = objectOf(line);
        if (object == MifObject::NotObject) return true;
        // Attributes are fetched when a new row is taken. Parts of a collection take none, so they
        // keep the collection's values.
        if (m_rows.objectBegins(object, line)) m_current = m_attributes.of(m_rows.row());
        m_objectLine = m_line;
        switch (object) {
        case MifObject::Region: return region(line);
        case MifObject::Pline: return polyline(line);
        case MifObject::Line: return twoPointLine(line);
        case MifObject::Rect:
        case MifObject::RoundRect: return rectangle(line);
        case MifObject::Ellipse: return ellipse(line);
        // Points, arcs, texts, multipoints and the rest yield no contour here, but they have
        // already been counted, which keeps later objects on their own rows.
        default: return true;
        }
    }

    // The count after the keyword: nullopt when the rest of the line is blank,
    // a negative value when it is no number.
    static std::optional<double> countAfter(QStringView line, qsizetype keywordLength) {
        const QStringView rest = line.mid(keywordLength).trimmed();
        if (rest.isEmpty()) return std::nullopt;
        const std::optional<double> count = LeadingCoordinate(rest, false);
        // A negative number in the file is reported like text that is no number, so callers need
        // one test for both.
        return count && *count >= 0 ? std::min(*count, kMaxCount) : -1.0;
    }

    bool region(QStringView line) {
        // 6 is the length of "REGION".
        const std::optional<double> count = countAfter(line, 6);
        if (count && *count < 0) return refuse(QStringLiteral("число частей объекта не является числом"), m_line);
        const auto polygons = count ? static_cast<qint64>(RoundHalfEven(*count, 0)) : 0;
        // A region with no count, or with a count of zero, is read as one polygon.
        m_sectionsLeft = polygons > 0 ? polygons : 1;
        // The flag would otherwise keep the value left by an earlier polyline, and the region's
        // points would be marked.
        m_polyline = false;
        m_expect = Expect::Count;
        return true;
    }

    bool polyline(QStringView line) {
        m_polyline = true;
        // 5 is the length of "PLINE". Three forms follow: "PLINE MULTIPLE 2" with a count line
        // before each section, "PLINE" with the count on the next line, and "PLINE 4" with the
        // points following directly.
        const QStringView rest = line.mid(5);
        if (rest.contains(QLatin1StringView("MULTIPLE"), Qt::CaseInsensitive)) {
            const double sections = std::min(DigitsToNumber(rest.toString()), kMaxCount);
            m_sectionsLeft = sections > 0 ? static_cast<qint64>(sections) : 1;
            m_expect = Expect::Count;
            return true;
        }
        const std::optional<double> count = countAfter(line, 5);
        if (!count) {
            // The point count stands on the next line.
            m_sectionsLeft = 1;
            m_expect = Expect::Count;
            return true;
        }
        if (*count < 0) return refuse(QStringLiteral("число точек объекта не является числом"), m_line);
        // With the count on the object line no count line will come, so the contour is started
        // here and no section remains after its points.
        m_sectionsLeft = 0;
        m_pointsLeft = static_cast<qint64>(RoundHalfEven(*count, 0));
        m_points.startContour();
        afterSectionPoints();
        return true;
    }

    // The numbers after the keyword; false (the file refused) when fewer.
    bool cornersOf(QStringView line, double* corners) {
        std::array<QStringView, 5> fields;
        // Five fields are the keyword and its four numbers, which is why the numbers are read from
        // index 1.
        if (cutAtBlanks(line, fields) < 5 || !numbersOf(fields, 1, 4, corners)) {
            return refuse(QStringLiteral("ожидались четыре координаты после \"%1\"").arg(quoted(fields[0])), m_line);
        }
        return true;
    }

    bool twoPointLine(QStringView line) {
        double c[4];
        if (!cornersOf(line, c)) return false;
        m_points.startContour();
        // Corners arrive as east, north, east, north, while addAll takes north first: 10 20 30 40
        // gives (20, 10) and (40, 30).
        return addAll({{c[1], c[0]}, {c[3], c[2]}});
    }

    bool rectangle(QStringView line) {
        double c[4];
        if (!cornersOf(line, c)) return false;
        m_points.startContour();
        // The first corner is repeated to close the contour: 0 0 10 5 gives (0, 0), (5, 0), (5,
        // 10), (0, 10), (0, 0) as north and east. Rounded rectangles pass through here too and get
        // square corners.
        return addAll({{c[1], c[0]}, {c[3], c[0]}, {c[3], c[2]}, {c[1], c[2]}, {c[1], c[0]}});
    }

    bool ellipse(QStringView line) {
        double c[4];
        if (!cornersOf(line, c)) return false;
        m_points.startContour();
        // An ellipse becomes one centre point with a radius. For the box 0 0 10 6 the centre is
        // north 3, east 5, the half-axes are 3 and 5, and the larger, 5, is kept, rounded to two
        // decimals.
        FigurePoint centre = figurePoint((c[1] + c[3]) / 2, (c[0] + c[2]) / 2);
        // The one place in this pass where a point takes its designation from the data row.
        centre.pointName = m_current.pointName;
        centre.radius = std::max(RoundHalfEven(std::abs(c[1] - centre.north), 2),
                                 RoundHalfEven(std::abs(c[0] - centre.east), 2));
        centre.exclude = true;
        return m_points.add(centre, m_line);
    }

    // Marks the points of lines and rectangles alike, including the last one, unlike an open
    // polyline.
    bool addAll(std::initializer_list<std::pair<double, double>> places) {
        for (const auto& [north, east] : places) {
            FigurePoint point = figurePoint(north, east);
            point.exclude = true;
            if (!m_points.add(point, m_line)) return false;
        }
        return true;
    }

    // Leaves the point designation empty: the row's value belongs to the object and not to a
    // vertex. Vertices can receive one from point objects in the second pass.
    FigurePoint figurePoint(double north, double east) const {
        FigurePoint point;
        point.north = north;
        point.east = east;
        point.parcelName = m_current.parcelName;
        point.note = m_current.note;
        return point;
    }

    // Limits the quoted line to 40 characters to keep messages short.
    static QString quoted(QStringView line) { return line.left(40).toString(); }

    const MifTexts& m_texts;
    const MidAttributes& m_attributes;
    FigurePointList& m_points;
    RowCounter m_rows;
    ObjectAttributes m_current;
    qsizetype m_line = 0;
    qsizetype m_objectLine = 0;
    Expect m_expect = Expect::Nothing;
    bool m_polyline = false;
    qint64 m_sectionsLeft = 0;
    qint64 m_pointsLeft = 0;
};

// The point objects, after every figure: a point on a place already in the
// list gives that point its designation (and, when vertex points are
// skipped, its note) instead of a point of its own.
bool readPointObjects(const MifTexts& texts, const MidAttributes& attributes, const MifReadSettings& settings,
                      FigurePointList& points) {
    // A fresh counter goes over the same lines from the start, so its rows agree with those of the
    // figure pass.
    RowCounter rows;
    const QList<QStringView>& lines = texts.mifLines;
    for (qsizetype i = texts.header.dataLine + 1; i < lines.size(); ++i) {
        const QStringView line = lines[i].trimmed();
        const MifObject object = objectOf(line);
        // No state is needed to skip counts and coordinates here, because a line that does not
        // start with a letter is not an object.
        if (object == MifObject::NotObject) continue;
        // Called before the test for points: other objects must be counted too, or the points
        // after them would read the wrong rows.
        rows.objectBegins(object, line);
        if (object != MifObject::Point) continue;
        std::array<QStringView, 3> fields;
        double xy[2] = {0.0, 0.0};
        if (cutAtBlanks(line, fields) < 3 || !numbersOf(fields, 1, 2, xy)) {
            points.refuse(QStringLiteral("ожидались две координаты после \"%1\"").arg(fields[0].toString()), i + 1);
            return false;
        }
        const ObjectAttributes values = attributes.of(rows.row());
        const double north = xy[1];
        const double east = xy[0];
        const std::optional<qsizetype> coinciding =
            points.nameCoincidingPoints(north, east, values.pointName, values.note, settings.skipVertexPoints,
                                        settings.figures.oneNumberForSamePoints, i + 1);
        if (!coinciding) return false;
        // A point that named listed points is dropped only when vertex points are skipped;
        // otherwise it also gets a one-point contour below.
        if (settings.skipVertexPoints && *coinciding > 0) continue;
        points.startContour();
        FigurePoint point;
        point.north = north;
        point.east = east;
        point.pointName = values.pointName;
        point.parcelName = values.parcelName;
        point.note = values.note;
        point.exclude = true;
        if (!points.add(point, i + 1)) return false;
    }
    return true;
}

}  // namespace

QStringList MifColumnEntries(const QByteArray& mifBytes, const QByteArray& midBytes) {
    QStringList entries;
    if (midBytes.isEmpty()) return entries;
    MifTexts texts;
    decodeBoth(mifBytes, midBytes, texts);
    const MifHeader& header = texts.header;
    const QStringView firstRow = texts.midRows.isEmpty() ? QStringView() : texts.midRows.front();
    // The first data row sets the number of entries, not the declared count, so an entry's place
    // in the list is a field position that exists in that row.
    const qsizetype fields = fieldCount(firstRow, header.delimiter, kMaxOfferedMifColumns);
    // Without a "DATA" line the header runs to the end of the file.
    const qsizetype lastHeaderLine = header.dataLine < 0 ? texts.mifLines.size() : header.dataLine;
    for (qsizetype i = 1; i <= fields; ++i) {
        QString name;
        // Column i stands i lines below "COLUMNS": with that line at index 6, column 2 is at index
        // 8. Its first word is the name, so "Area Decimal(10,2)" gives "Area". A column outside
        // the declared count or the header is offered by its number.
        const qsizetype nameLine = header.columnsLine + i;
        if (header.columnsLine >= 0 && i <= header.declaredColumns && nameLine < lastHeaderLine) {
            std::array<QStringView, 1> word;
            if (cutAtBlanks(texts.mifLines[nameLine], word) == 1) name = word[0].toString();
        }
        entries << (name.isEmpty() ? QString::number(i) : name);
    }
    return entries;
}

CoordinateFileContent ReadMifFile(const QByteArray& mifBytes, const QByteArray& midBytes,
                                  const MifColumnChoice& columns, const MifReadSettings& settings) {
    MifTexts texts;
    decodeBoth(mifBytes, midBytes, texts);
    FigurePointList points(settings.figures);
    // Without a "DATA" line there are no objects to read, and the list is returned with nothing
    // added.
    if (texts.header.dataLine < 0) return points.take();
    const MidAttributes attributes(texts, columns);
    // An estimate based on one point per line; a rectangle adds five from a single line.
    points.reserve(texts.mifLines.size() - texts.header.dataLine);
    MifFigureReader figures(texts, attributes, points);
    // Point objects are read only after the figures succeeded, since matching them needs the
    // complete list of vertices. The attributes and the reader refer to the texts and points
    // declared above, so those must be created first.
    if (figures.readFigures()) readPointObjects(texts, attributes, settings, points);
    return points.take();
}

}  // namespace veredan
