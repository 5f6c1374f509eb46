/*
 * Checks how KmbObjectFile turns the bytes of an object file into numbered parcels with points, or
 * into a refusal text. The helper kmb() builds those bytes from readable lines; the tests pass
 * them to the constructor and then read refusal(), parcels() and points(). A refused file lists no
 * parcels in the cases here, while an excess of points is reported by points() itself, in its own
 * refusal field.
 */
#include <gtest/gtest.h>

#include "common/cyrillic_codepages.h"
#include "import/coordinates/kmb_object_file.h"
#include "office_table_fixtures.h"

namespace veredan {
namespace {

// An object file as the sibling program writes it: Windows-1251, CR LF.
QByteArray kmb(const QStringList& lines, const QString& end = QStringLiteral("\r\n")) {
    // join() puts line ends only between the lines, so the last one gets its own here.
    return encodeWindows1251(lines.join(end) + end).bytes;
}

// A "УЧ" line opens a parcel and the line after it is the caption. A "ТЧ" line holds the parcel
// number in field 2, the coordinates in fields 4 and 5 and the designation in field 7; anything
// after that is ignored.
const QStringList kThreeParcels = {
    "ВЕРЕДАН 3.1",
    "ОБРАТНАЯ",
    "\"УЧ\",1,\"x\"",
    "Участок 1 (Лесная, 5)",
    "\"ТЧ\",1,\"\",100.5,200.25,\"\",\"н1\"",
    "\"ТЧ\",1,\"\",101,201,\"\",\"н2\"",
    "\"УЧ\",2",
    "Участок 2",
    "\"ТЧ\",\"2\",\"\",\"512,25\",\"318.5\",\"\",\"н5\",\"лишнее\"",
    "\"ТЧ\",2,\"\",513.75,319,\"\"",
    "тч,2,,1,1,,игнор",
    " \"ТЧ\",2,,1,1,,не в начале",
    "\"УЧ\",70000",
    "Участок 70000",
    "\"ТЧ\",70000,,7,8,,н7",
};


TEST(KmbObjectFile, ParcelsAndTheirPoints) {
    const KmbObjectFile file(kmb(kThreeParcels));
    ASSERT_TRUE(file.refusal().isEmpty()) << file.refusal().toStdString();
    ASSERT_EQ(file.parcels().size(), 3u);
    EXPECT_EQ(file.parcels()[0].caption, QStringLiteral("Участок 1 (Лесная, 5)"));
    EXPECT_EQ(file.parcels()[1].number, 2);
    EXPECT_EQ(file.parcels()[2].number, 70000);

    struct Case {
        std::int32_t parcel;
        QStringList points;
    };
    // Parcel 2: quoted fields, a quoted decimal comma, a line without a
    // designation; lower-case tags and indented lines are not point lines.
    const std::vector<Case> cases = {
        {1, {"н1 100.5 200.25", "н2 101 201"}},
        {2, {"н5 512.25 318.5", " 513.75 319"}},
        {70000, {"н7 7 8"}},
        {3, {}},
    };
    // Parcel 3 is not in the file, and asking for it gives an empty list.
    for (const Case& c : cases) EXPECT_EQ(testing::pointTexts(file.points(c.parcel)), c.points) << c.parcel;
}

TEST(KmbObjectFile, LineEndsAndHeadersOfTheSiblingProgram) {
    struct Case {
        const char* what;
        QByteArray bytes;
        QString refusal;
        std::vector<std::int32_t> numbers;
    };
    const QString notObject = QStringLiteral("Файл не является файлом программы \"Вередан\".");
    const QString noCoordinates = QStringLiteral(
        "В файле программы \"Вередан\" не содержатся координаты точек. Для получения координат в программе "
        "\"Вередан\" конвертируйте в Обратную геодезическую задачу.");
    // The signature only has to begin the first line, in any case of letters; the kind must be the
    // whole second line. A header number that does not fit 32 bits becomes 0 and the parcel is
    // still listed.
    const std::vector<Case> cases = {
        {"LF line ends", kmb(kThreeParcels, "\n"), "", {1, 2, 70000}},
        {"a mixed-case signature and a lower-case kind", kmb({"ВереДАН что угодно", "обратная", "\"УЧ\",4", "x"}), "",
         {4}},
        {"a quoted header number", kmb({"ВЕРЕДАН", "ОБРАТНАЯ", "\"УЧ\",\"7\"", "x"}), "", {7}},
        {"a header number past 32 bits", kmb({"ВЕРЕДАН", "ОБРАТНАЯ", "\"УЧ\",99999999999", "x"}), "", {0}},
        {"a half goes to the even number", kmb({"ВЕРЕДАН", "ОБРАТНАЯ", "\"УЧ\",2.5", "x"}), "", {2}},
        {"UTF-8 text", QStringLiteral("ВЕРЕДАН\r\nОБРАТНАЯ\r\n\"УЧ\",1\r\nУч\r\n").toUtf8(), "", {1}},
        {"empty", QByteArray(), notObject, {}},
        {"another program's file", kmb({"AutoCAD", "ОБРАТНАЯ"}), notObject, {}},
        {"a kind with a trailing blank", kmb({"ВЕРЕДАН", "ОБРАТНАЯ "}), noCoordinates, {}},
        {"a direct geodetic problem", kmb({"ВЕРЕДАН", "ПРЯМАЯ", "\"УЧ\",1"}), noCoordinates, {}},
        {"no parcel", kmb({"ВЕРЕДАН", "ОБРАТНАЯ", "\"уч\",1", "\"ТЧ\",1,,1,1,,н1"}),
         "В этом файле программы \"Вередан\" не содержатся данные об участках и координатах точек.", {}},
    };
    for (const Case& c : cases) {
        const KmbObjectFile file(c.bytes);
        EXPECT_EQ(file.refusal(), c.refusal) << c.what;
        std::vector<std::int32_t> numbers;
        for (const KmbParcel& parcel : file.parcels()) numbers.push_back(parcel.number);
        EXPECT_EQ(numbers, c.numbers) << c.what;
    }
}

// The limit is inclusive: six points pass a limit of 6 and are refused at 5.
TEST(KmbObjectFile, PointsStopAtTheTableLimit) {
    QStringList lines = {"ВЕРЕДАН", "ОБРАТНАЯ", "\"УЧ\",1", "Участок"};
    // Both %1 marks take the same i, so the lines run from т0 to т5 with different coordinates.
    for (int i = 0; i < 6; ++i) lines << QStringLiteral("\"ТЧ\",1,,%1,1,,т%1").arg(i);
    const KmbObjectFile file(kmb(lines));
    EXPECT_FALSE(file.points(1, 6).refused());
    EXPECT_EQ(file.points(1, 5).refusal, CoordinateFileContent::Refusal::TooManyPoints);
}

}  // namespace
}  // namespace veredan
