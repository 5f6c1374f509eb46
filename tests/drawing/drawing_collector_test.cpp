#include <gtest/gtest.h>

#include <QHash>

#include "drawing/drawing_collector.h"
#include "drawing/point_table_fixture.h"
#include "drawing/wrong_coordinates.h"
#include "platform/grid_model.h"
#include "support/coordinate_cell_texts.h"

namespace veredan {
namespace {

using testing::pointTable;

const QString kNo = QStringLiteral("нет");

// The drawing section's two tables, standing alone.
class DrawingTables final : public DrawingTableSource {
public:
    DrawingTables() : points(pointTable()), lines(std::make_unique<GridModel>(2, 7)) {}

    std::optional<QString> fieldSectionKind(const QString& key) const override {
        if (key == "ЧТочки" || key == "ЧЛинии") return QStringLiteral("Чертеж");
        return std::nullopt;
    }
    const GridModel* table(const QString& key) const override {
        if (key == "ЧТочки") return points.get();
        if (key == "ЧЛинии") return lines.get();
        return nullptr;
    }
    QString fieldText(const QString&) const override { return {}; }

    // Rows of "designation|point|X|Y|symbol|point colour|line style|..." from row 1 on.
    void setPoints(const QStringList& rows) { testing::fillRows(*points, rows); }
    // Rows of "start;end;style;colour;length mark" (";" since references hold "|").
    void setLines(const QStringList& rows) { testing::fillRows(*lines, rows, QLatin1Char(';')); }

    std::unique_ptr<GridModel> points;
    std::unique_ptr<GridModel> lines;
};

const SelectedSectionCopy kDrawingTab{QStringLiteral("Чертеж"), 2, 1};

QStringList lineStylesOf(const DrawingLists& lists) {
    QStringList styles;
    for (const PointRecord& p : lists.pointRecords) styles << p.lineStyle;
    return styles;
}

TEST(DrawingCollector, TheTitleTabHasNoCoordinateTables) {
    DrawingTables tables;
    tables.setPoints({"1|1|10|10|||сплошная"});
    DrawingLists lists;
    lists.pointRecords.resize(3);
    lists.lineRecords.resize(2);
    const DrawingCollection found = CollectDrawingFromTables(lists, {"Титульный", 0, 0}, tables);
    EXPECT_FALSE(found.tablesFound);
    EXPECT_FALSE(found.pointsFound);
    EXPECT_TRUE(lists.pointRecords.empty());
    EXPECT_TRUE(lists.lineRecords.empty());
    EXPECT_EQ(lists.lViewSection, 0);
    EXPECT_EQ(lists.lViewCopy, 1);  // copy 0 of a caption without digits is copy 1
}

TEST(DrawingCollector, PointRowsTakeTheirCellsAndNumbers) {
    DrawingTables tables;
    tables.setPoints({
        "ЗУ1| 1 |12,5|7.25|крест| красный |сплошная|синий| + |  ",
        "ЗУ1|2|-|5|||сплошная",    // X "-": no point, ends the contour
        "ЗУ1|3| 100 |2|||",        // empty style cell: no line onwards
    });
    DrawingLists lists;
    const DrawingCollection found = CollectDrawingFromTables(lists, kDrawingTab, tables);
    EXPECT_TRUE(found.tablesFound);
    EXPECT_TRUE(found.pointsFound);
    ASSERT_EQ(lists.pointRecords.size(), 2u);
    const PointRecord& p = lists.pointRecords[0];
    EXPECT_EQ(p.tableKey, "ЧТочки");
    EXPECT_EQ(p.row, 1);
    EXPECT_DOUBLE_EQ(p.x, 12.5);
    EXPECT_DOUBLE_EQ(p.y, 7.25);
    EXPECT_EQ(p.pointName, " 1 ");  // untrimmed
    EXPECT_EQ(p.parcelName, "ЗУ1");
    EXPECT_EQ(p.symbol, "крест");
    EXPECT_EQ(p.pointColor, " красный ");
    EXPECT_EQ(p.lineColor, "синий");
    EXPECT_TRUE(p.italic);
    EXPECT_FALSE(p.underline);  // blanks only
    EXPECT_EQ(p.lineStyle, kNo);  // the row after it holds no point
    // Fields the table does not fill stay as a new record has them.
    EXPECT_EQ(p.linkIndex, 0);
    EXPECT_FALSE(p.changed);
    EXPECT_FALSE(p.spareFlag);
    EXPECT_EQ(p.accuracyValue, 0.0);
    EXPECT_TRUE(p.monumentText.isNull());
    EXPECT_EQ(p.ringIndex, 0);
    EXPECT_FALSE(p.excludeFromNormalizing);
    EXPECT_TRUE(p.note.isNull());
    EXPECT_TRUE(p.xText.isNull());
    EXPECT_FALSE(p.afterSeparator);
    EXPECT_EQ(lists.pointRecords[1].row, 3);
    EXPECT_DOUBLE_EQ(lists.pointRecords[1].x, 100.0);
    EXPECT_EQ(lists.pointRecords[1].lineStyle, kNo);
    EXPECT_EQ(lists.lViewSection, 2);
    EXPECT_EQ(lists.lViewCopy, 1);
}

TEST(DrawingCollector, ContourEnds) {
    const QString s = "сплошная";
    struct Case {
        const char* name;
        QStringList rows;
        QStringList styles;
    };
    const Case cases[] = {
        {"A, B, C, A: the repeat closes",
         {"1|A|0|0|||сплошная", "1|B|1|0|||сплошная", "1|C|1|1|||сплошная", "1|A|0|0|||сплошная",
          "1|D|5|5|||сплошная", "1|E|6|6|||сплошная"},
         {s, s, s, kNo, s, kNo}},
        {"a change of designation opens the next contour at its own first point",
         {"1|A|0|0|||сплошная", "1|B|1|0|||сплошная", "1|C|1|1|||сплошная", "2|D|5|5|||сплошная",
          "2|E|6|5|||сплошная", "2|F|6|6|||сплошная", "2|D|5|5|||сплошная", "2|G|9|9|||сплошная"},
         {s, s, kNo, s, s, s, kNo, s}},
        {"the second point of a contour does not close it",
         {"1|A|0|0|||сплошная", "2|D|5|5|||сплошная", "2|E|6|5|||сплошная", "2|F|6|6|||сплошная",
          "2|E|6|5|||сплошная", "2|G|9|9|||сплошная"},
         {kNo, s, s, s, s, kNo}},
        {"an empty row ends the contour; an empty first row does nothing",
         {"||||||", "1|A|0|0|||сплошная", "1|B|1|0|||сплошная", "||||||", "1|C|1|1|||сплошная",
          "1|D|2|2|||сплошная"},
         {s, kNo, s, kNo}},
        {"the last row ends an open contour",
         {"1|A|0|0|||сплошная", "1|B|1|0|||сплошная", "1|C|1|1|||сплошная"},
         {s, s, kNo}},
        {"unless it changes the designation",
         {"1|A|0|0|||сплошная", "1|B|1|0|||сплошная", "2|C|1|1|||сплошная"},
         {s, kNo, s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingTables tables;
        tables.setPoints(c.rows);
        DrawingLists lists;
        CollectDrawingFromTables(lists, kDrawingTab, tables);
        EXPECT_EQ(lineStylesOf(lists), c.styles);
    }
}

TEST(DrawingCollector, AnEmptyTableGivesNoPoint) {
    DrawingTables tables;
    DrawingLists lists;
    const DrawingCollection found = CollectDrawingFromTables(lists, kDrawingTab, tables);
    EXPECT_TRUE(found.tablesFound);
    EXPECT_FALSE(found.pointsFound);
    EXPECT_TRUE(lists.pointRecords.empty());
}

TEST(DrawingCollector, LineReferencesResolveByRowOrByDesignations) {
    DrawingTables tables;
    tables.setPoints({
        "1|4|10|20|||сплошная",
        "1|5|30|40|||сплошная",
        "2|7|50,5|60|||сплошная",
        "2|8|||||",  // no coordinates
    });
    tables.setLines({
        "Строка 3;1 | 5;пунктир; красный ;+",   // row 3 to the pair 1, 5; length labelled
        "строка 3; 1|5 ;сплошная;черный;",      // small letters; no label
        "3;1 | 5;сплошная;черный;",             // a bare number is no reference
        ";;;;",                                 // empty after a resolved row
        "Строка 99;Строка 1;сплошная;черный;",  // past the last row: no line to the origin
        "Строка 4;Строка 1;сплошная;черный;",   // a row without coordinates
        "Строка 0;Строка 1;сплошная;черный;",
        "1 | 9;Строка 1;сплошная;черный;",      // unknown pair
        "Строка 1;;сплошная;черный;",           // no end
        "2 | 7;СТРОКА 2,6;сплошная;черный;+",   // 2,6 reads as 2 (a comma ends the number)
    });
    DrawingLists lists;
    CollectDrawingFromTables(lists, kDrawingTab, tables);
    ASSERT_EQ(lists.lineRecords.size(), 3u);
    const LineRecord& first = lists.lineRecords[0];
    EXPECT_EQ(first.tableKey, "ЧЛинии");
    EXPECT_EQ(first.row, 1);
    EXPECT_DOUBLE_EQ(first.x1, 50.5);
    EXPECT_DOUBLE_EQ(first.y1, 60);
    EXPECT_DOUBLE_EQ(first.x2, 30);
    EXPECT_DOUBLE_EQ(first.y2, 40);
    EXPECT_EQ(first.lineStyle, "пунктир");
    EXPECT_EQ(first.lineColor, "красный");
    EXPECT_TRUE(first.showLength);
    EXPECT_DOUBLE_EQ(first.length, 28.64);
    EXPECT_FALSE(first.changed);
    EXPECT_TRUE(first.spareText.isNull());
    EXPECT_EQ(first.startIndex, 0);
    EXPECT_EQ(first.spareValue, 0);
    const LineRecord& second = lists.lineRecords[1];
    EXPECT_EQ(second.row, 2);
    EXPECT_DOUBLE_EQ(second.x1, 50.5);
    EXPECT_DOUBLE_EQ(second.x2, 30);
    EXPECT_FALSE(second.showLength);
    EXPECT_DOUBLE_EQ(second.length, 0);
    EXPECT_EQ(lists.lineRecords[2].row, 10);
    EXPECT_DOUBLE_EQ(lists.lineRecords[2].x1, 50.5);
    EXPECT_DOUBLE_EQ(lists.lineRecords[2].x2, 30);
}

TEST(DrawingCollector, RowReferencesInEveryWritingOfTheWord) {
    // Each start reference against the end "Строка 1"; the start's X, or no line.
    const struct {
        const char* start;
        std::optional<double> x1;
    } cases[] = {
        {"Строка 2", 30},          {"СТРОКА2", 30},         {"строка  2 ", 30},     {"Строка 2,9", 30},
        {"Строка 2.6", 50},        {"Строка 1 2", std::nullopt},  // "12" is past the last row
        {"Строка\t2", 30},         {"2 строка", 30},        {"Строка строка 2", 30},
        {"Строка +2", std::nullopt}, {"Строка -2", std::nullopt}, {"Строка", std::nullopt},
        {"Строка x", std::nullopt}, {"Строка 0002", 30},     {"Строка 3e0", 50},
        // Leading zeros up to nine digits and beyond; a digit of another script
        // ends the number; a row number too large for an int.
        {"Строка 000000002", 30},  {"Строка 0000000003", 50}, {"Строка 2٣", 30},
        {"Строка 3²", 50},    {"Строка 4294967298", std::nullopt},
        // Old letter forms that fold like the word's letters: U+1C83 (wide es),
        // U+1C84 (tall te), U+1C82 (narrow o), first and further on.
        {"\u1C83\u1C84р\u1C82ка 2", 30}, {"2 \u1C83трока", 30}, {"Строка \u1C83трока 2", 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        DrawingTables tables;
        tables.setPoints({"1|1|10|20|||", "1|2|30|40|||", "1|3|50|60|||"});
        tables.setLines({QString::fromUtf8(c.start) + QStringLiteral(";Строка 1;;;")});
        DrawingLists lists;
        CollectDrawingFromTables(lists, kDrawingTab, tables);
        ASSERT_EQ(lists.lineRecords.size(), c.x1 ? 1u : 0u);
        if (c.x1) {
            EXPECT_DOUBLE_EQ(lists.lineRecords[0].x1, *c.x1);
        }
    }
}

TEST(DrawingCollector, APairMatchesOnlyItsOwnTwoTexts) {
    // A control character inside a designation must not let the two texts of
    // one row run together into another pair.
    DrawingTables tables;
    tables.setPoints({QStringLiteral("a\u001Fb|c|10|20|||"), QStringLiteral("a|b\u001Fc|30|40|||"),
                      QStringLiteral("a|b\u001Fc|50|60|||")});
    tables.setLines({QStringLiteral("a | b\u001Fc;Строка 1;;;"), QStringLiteral("a\u001Fb | c;Строка 1;;;")});
    DrawingLists lists;
    CollectDrawingFromTables(lists, kDrawingTab, tables);
    ASSERT_EQ(lists.lineRecords.size(), 2u);
    EXPECT_DOUBLE_EQ(lists.lineRecords[0].x1, 30);
    EXPECT_DOUBLE_EQ(lists.lineRecords[1].x1, 10);
}

TEST(DrawingCollector, ATableOfOnePairRepeatedIsIndexedOnce) {
    // A hostile table: every row the same pair. Indexing must not walk all
    // the earlier rows for each row (that would take hours at this size).
    DrawingTables tables;
    QStringList rows;
    for (int r = 0; r < 100000; ++r) rows << QStringLiteral("1|5|%1|20|||").arg(r + 1);
    tables.setPoints(rows);
    tables.setLines({"1|5;Строка 2;;;", "1|6;Строка 2;;;"});
    DrawingLists lists;
    CollectDrawingFromTables(lists, kDrawingTab, tables);
    ASSERT_EQ(lists.lineRecords.size(), 1u);
    EXPECT_DOUBLE_EQ(lists.lineRecords[0].x1, 1);
}

TEST(DrawingCollector, ThePairIndexAnswersTheFirstRowOfAPair) {
    DrawingTables tables;
    tables.setPoints({"1|5|10|20|||", "1|5|30|40|||"});
    tables.setLines({"1|5;Строка 2;;;"});
    DrawingLists lists;
    CollectDrawingFromTables(lists, kDrawingTab, tables);
    ASSERT_EQ(lists.lineRecords.size(), 1u);
    EXPECT_DOUBLE_EQ(lists.lineRecords[0].x1, 10);
}

TEST(DrawingCollector, PairsOfEveryLengthAreFoundWhateverTheBlanksAroundThem) {
    // Designations and point names of 0 to 10 characters (texts are hashed
    // several characters at a time, and the last few alone), standing in
    // their cells between blanks; some rows without coordinates, which the
    // index reads from the cells. Each pair is looked up as written without
    // blanks and with its last character changed; the answer must be what a
    // plain search of the table finds: the first row whose trimmed texts
    // are the pair, and no line when that row made no point.
    const QString parcels = QStringLiteral("ЗУ12345678");
    const QString points = QStringLiteral("н987654321");
    struct Row {
        QString parcel;
        QString point;
        int x;  // 0: no coordinates
    };
    std::vector<Row> table;
    QStringList pointRows;
    for (int p = 0; p <= 10; ++p) {
        for (int q = 0; q <= 10; q += (p % 3) + 1) {
            const int row = static_cast<int>(table.size()) + 1;
            const int x = row % 5 == 0 ? 0 : row;
            table.push_back({parcels.left(p), points.left(q), x});
            const QString xy = x ? QStringLiteral("%1|%1").arg(x) : QStringLiteral("|");
            pointRows << QStringLiteral(" %1  | %2 |%3||||||").arg(parcels.left(p), points.left(q), xy);
        }
    }
    // A later row repeating a pair is never the answer.
    table.push_back(table[6]);
    table.back().x = 999;
    pointRows << QStringLiteral("%1|%2|999|999||||||").arg(table[6].parcel, table[6].point);

    QStringList lineRows;
    std::vector<std::optional<double>> expected;
    const auto firstRowOf = [&](const QString& parcel, const QString& point) -> std::optional<double> {
        for (const Row& row : table) {
            // The first row of the pair; when it made no point, no line.
            if (row.parcel == parcel && row.point == point) return row.x ? std::optional<double>(row.x) : std::nullopt;
        }
        return std::nullopt;
    };
    for (const Row& row : table) {
        lineRows << row.parcel + QStringLiteral("|") + row.point + QStringLiteral(";Строка 1;;;");
        expected.push_back(firstRowOf(row.parcel, row.point));
        if (!row.point.isEmpty()) {
            QString other = row.point;
            other.back() = QChar(other.back().unicode() + 1);
            lineRows << row.parcel + QStringLiteral(" | ") + other + QStringLiteral(";Строка 1;;;");
            expected.push_back(firstRowOf(row.parcel, other));
        }
    }

    DrawingTables tables;
    tables.setPoints(pointRows);
    tables.setLines(lineRows);
    DrawingLists lists;
    CollectDrawingFromTables(lists, kDrawingTab, tables);
    std::vector<std::optional<double>> found(expected.size());
    for (const LineRecord& line : lists.lineRecords) found[static_cast<std::size_t>(line.row - 1)] = line.x1;
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(found[i], expected[i]) << lineRows[static_cast<qsizetype>(i)].toStdString();
}

TEST(DrawingCollector, TablesWithoutStyleColumnsTakeHeaderDesignations) {
    DrawingTables tables;
    tables.setPoints({
        "|ЗУ7|||",
        "|1|0|0|",
        "|2|1|0|",
        "|ЗУ8|||",
        "|3|5|5|",
    });
    DrawingTableConfig config = BuiltinDrawingTables().front();
    config.designation = "0";
    config.styled = false;
    config.defaultLineColor = 1;
    config.lineTable.clear();
    DrawingLists lists;
    CollectDrawingFromTables(lists, kDrawingTab, tables, {config});
    ASSERT_EQ(lists.pointRecords.size(), 3u);
    EXPECT_EQ(lists.pointRecords[0].parcelName, "ЗУ7");
    EXPECT_EQ(lists.pointRecords[0].symbol, "окружн. зал.");
    EXPECT_EQ(lists.pointRecords[0].lineColor, "красный");
    EXPECT_EQ(lists.pointRecords[1].lineStyle, kNo);  // the header row after it ends the contour
    EXPECT_EQ(lists.pointRecords[2].parcelName, "ЗУ8");
}

}  // namespace
}  // namespace veredan

namespace veredan {
namespace {

TEST(DrawingCollector, ACoordinateThatIsNoNumberMakesNoPointAndIsNamed) {
    DrawingTables tables;
    tables.points->setTextMatrix(0, 3, QStringLiteral("X, м"));
    tables.points->setTextMatrix(0, 4, QStringLiteral("Y, м"));
    tables.setPoints({
        "ЗУ1|1|0|0|||сплошная",
        "ЗУ1|2|сто|100|||сплошная",  // letters: no point, as if empty
        "ЗУ1|3|100|2\u00A0204\u202F567,5|||сплошная",  // digits grouped as a spreadsheet copies them
        "ЗУ1|4|100|0,5a|||сплошная",
        "ЗУ1|5|1e5|0|||сплошная",                  // an exponent is no coordinate
        "ЗУ1|6|12345678901234567890|0|||сплошная",  // nor are 11 digits or more
    });
    DrawingLists lists;
    const DrawingCollection found = CollectDrawingFromTables(lists, kDrawingTab, tables);
    ASSERT_EQ(lists.pointRecords.size(), 2u);
    EXPECT_EQ(lists.pointRecords[0].row, 1);
    EXPECT_EQ(lists.pointRecords[1].row, 3);
    EXPECT_DOUBLE_EQ(lists.pointRecords[1].x, 100.0);
    EXPECT_DOUBLE_EQ(lists.pointRecords[1].y, 2204567.5);
    EXPECT_EQ(found.skippedCoordinates,
              QStringLiteral("Координата не является числом, точка пропущена: строка 2, столбец \"X, м\" "
                             "(всего таких ячеек: 4)."));
}

// Every coordinate cell text as the X of a point row: the drawing, its lines
// and the red marking agree. A number makes a point there and the lines to
// it end there; anything else makes no point and no line to it (not a line
// to the number its text begins with); a text that is no number is named and
// shown red.
TEST(DrawingCollector, EveryCoordinateCellTextMakesItsPointAndLinesOrNoneOfThem) {
    for (const testing::CoordinateCellText& c : testing::kCoordinateCellTexts) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        DrawingTables tables;
        tables.setPoints({"ЗУ1|1|0|0|||сплошная", "ЗУ1|2||100|||сплошная", "ЗУ1|3|5|5|||сплошная"});
        tables.points->setTextMatrix(2, 3, text);
        tables.setLines({"ЗУ1 | 1;ЗУ1 | 2;;;", "Строка 3;Строка 2;;;", "ЗУ1|2;ЗУ1|3;;;"});
        DrawingLists lists;
        const DrawingCollection found = CollectDrawingFromTables(lists, kDrawingTab, tables);
        if (c.value) {
            ASSERT_EQ(lists.pointRecords.size(), 3u);
            EXPECT_EQ(lists.pointRecords[1].row, 2);
            EXPECT_DOUBLE_EQ(lists.pointRecords[1].x, *c.value);
            ASSERT_EQ(lists.lineRecords.size(), 3u);
            EXPECT_DOUBLE_EQ(lists.lineRecords[0].x2, *c.value);
            EXPECT_DOUBLE_EQ(lists.lineRecords[0].y2, 100);
            EXPECT_DOUBLE_EQ(lists.lineRecords[1].x2, *c.value);
            EXPECT_DOUBLE_EQ(lists.lineRecords[2].x1, *c.value);
        } else {
            ASSERT_EQ(lists.pointRecords.size(), 2u);
            EXPECT_EQ(lists.pointRecords[1].row, 3);
            EXPECT_TRUE(lists.lineRecords.empty());
        }
        EXPECT_EQ(found.skippedCoordinates.contains(QStringLiteral("строка 2, столбец \"X, м\"")), c.wrong)
            << found.skippedCoordinates.toStdString();

        ShowWrongCoordinates(*tables.points, QStringLiteral("ЧТочки"));
        EXPECT_EQ(tables.points->cellForeColor(2, 3) == QColor(Qt::red), c.wrong);
        EXPECT_NE(tables.points->cellForeColor(2, 4), QColor(Qt::red));
    }
}

}  // namespace
}  // namespace veredan
