/*
 * Builds three small parcels as XML in each of three schema generations, rewrites that text in
 * several equivalent ways and checks that the import result stays the same. The text goes from
 * ring() through plainFile() to one of the spellings(), which turns it into bytes. FileSpellings
 * imports the bytes twice, once into the drawing and once into the title sheet, and returns the
 * result as lists of strings. The lists from the plain file are taken first and serve as the
 * measure for every spelling.
 */
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "common/cyrillic_codepages.h"
#include "whole_import_fixture.h"

namespace veredan::testing {
namespace {

// Files of each schema generation as other programs write them: with their
// namespaces bound to prefixes, in Windows-1251, pretty-printed with CR LF,
// their parcels in another order. Each must bring the same points and fields
// as the plain file.

enum class Generation { First, Second, Newest };

// The number ends the cadastral number and also goes into the area, the point numbers and, in the
// newest generation, the address. It therefore has to be unique in the file. North is written to X
// and east to Y.
struct ParcelShape {
    int number;
    double north;
    double east;
};

const std::vector<ParcelShape> kParcels = {{1, 100, 0}, {2, 200, 50}, {3, 300, 100}};

// The ring of a parcel: four points "н1".."н4" (prefix attribute and number), open.
QString ring(Generation generation, const ParcelShape& parcel) {
    // The newest generation writes the same names without underscores, so only the names change
    // here and the geometry is shared.
    const bool newest = generation == Generation::Newest;
    const QString unit = newest ? QStringLiteral("SpelementUnit") : QStringLiteral("Spelement_Unit");
    const QString number = newest ? QStringLiteral("SuNmb") : QStringLiteral("Su_Nmb");
    const QString prefix = newest ? QStringLiteral("PointPref") : QStringLiteral("Point_Pref");
    // Offsets of a square of 10 by 10 from the parcel's own position. Parcel 2 at (200, 50) gets
    // (190, 60), (200, 60), (200, 50) and (190, 50); the first point is not repeated at the end.
    const double corners[4][2] = {{-10, 10}, {0, 10}, {0, 0}, {-10, 0}};
    QString xml = newest ? QStringLiteral("<EntitySpatial><SpatialElement>")
                         : QStringLiteral("<Entity_Spatial><Spatial_Element>");
    for (int i = 0; i < 4; ++i) {
        // The two-argument arg() fills %1 and %2 in one step, and the later calls fill the lowest
        // place left. Point numbers do not repeat in the file: 10 to 13 for parcel 1, 20 to 23 for
        // parcel 2.
        xml += QStringLiteral("<%1 %2=\"%3\"><Ordinate X=\"%4\" Y=\"%5\" %6=\"н\"/></%1>")
                   .arg(unit, number)
                   .arg(parcel.number * 10 + i)
                   .arg(parcel.north + corners[i][0])
                   .arg(parcel.east + corners[i][1])
                   .arg(prefix);
    }
    return xml + (newest ? QStringLiteral("</SpatialElement></EntitySpatial>")
                         : QStringLiteral("</Spatial_Element></Entity_Spatial>"));
}

QString plainFile(Generation generation, bool reversed = false) {
    std::vector<ParcelShape> parcels = kParcels;
    if (reversed) std::reverse(parcels.begin(), parcels.end());
    QString body;
    for (const ParcelShape& parcel : parcels) {
        const QString number = QStringLiteral("02:55:010101:%1").arg(parcel.number);
        if (generation == Generation::Newest) {
            // arg() replaces every occurrence of a place, so %2 serves both the area and the house
            // number: parcel 2 gets area 12 and house 2.
            body += QStringLiteral("<Parcel CadastralNumber=\"%1\"><Area><Area>1%2</Area><Unit>055</Unit></Area>"
                                   "<Location><Address><Note>г Уфа, ул Ленина, д %2</Note></Address></Location>%3"
                                   "</Parcel>")
                        .arg(number)
                        .arg(parcel.number)
                        .arg(ring(generation, parcel));
        } else {
            body += QStringLiteral("<Parcel CadastralNumber=\"%1\"><Area><Area>1%2</Area></Area>%3</Parcel>")
                        .arg(number)
                        .arg(parcel.number)
                        .arg(ring(generation, parcel));
        }
    }
    // The generations differ in the root element, in where the version stands and in how deep the
    // parcels lie, so each needs its own frame around the same body.
    switch (generation) {
        case Generation::First:
            return QStringLiteral("<Region_Cadastr><eDocument Version=\"07\"/><Parcels>%1</Parcels></Region_Cadastr>")
                .arg(body);
        case Generation::Second:
            return QStringLiteral("<Region_Cadastr Version=\"08\"><Package><Cadastral_Blocks><Cadastral_Block "
                                  "CadastralNumber=\"02:55:010101\"><Parcels>%1</Parcels></Cadastral_Block>"
                                  "</Cadastral_Blocks></Package></Region_Cadastr>")
                .arg(body);
        case Generation::Newest:
            return QStringLiteral("<KPT><CadastralBlocks><CadastralBlock CadastralNumber=\"02:55:010101\"><Parcels>%1"
                                  "</Parcels></CadastralBlock></CadastralBlocks></KPT>")
                .arg(body);
    }
    return QString();
}

bool isSpatialName(const QString& name) {
    // The underscore is optional, so one pattern covers the names of all generations. The anchors
    // keep longer names that merely contain one of these from matching.
    static const QRegularExpression spatial(QStringLiteral("^(Entity_?Spatial|Spatial_?Element|Spelement_?Unit|Ordinate)$"));
    return spatial.match(name).hasMatch();
}

// Every element name given a prefix: one prefix for all ("k"), or the
// spatial elements one and the others another.
QString prefixed(const QString& xml, const QString& prefix, const QString& spatialPrefix) {
    // Matches only the opening bracket, an optional slash and the name. Attributes and text are
    // copied unchanged, and an XML declaration would not match because of its question mark.
    static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z_][A-Za-z0-9_]*)"));
    QString out;
    qsizetype last = 0;
    bool rootDone = false;
    for (auto it = tag.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += xml.mid(last, m.capturedStart() - last);
        const QString name = m.captured(2);
        out += QLatin1Char('<') + m.captured(1) + (isSpatialName(name) ? spatialPrefix : prefix) + QLatin1Char(':') +
               name;
        // The namespaces are declared once, on the first opening tag, and hold for everything
        // inside it. The second is added only if the prefixes differ, because a repeated attribute
        // would make the XML malformed.
        if (!rootDone && m.captured(1).isEmpty()) {
            out += QStringLiteral(" xmlns:%1=\"urn:x-cadastre:main\"").arg(prefix);
            if (spatialPrefix != prefix) out += QStringLiteral(" xmlns:%1=\"urn:x-cadastre:spatial\"").arg(spatialPrefix);
            rootDone = true;
        }
        last = m.capturedEnd();
    }
    return out + xml.mid(last);
}

QString withDefaultNamespace(const QString& xml) {
    // The root name ends at the first space or closing bracket, whichever comes first, so this
    // works for a root with attributes and for one without.
    const qsizetype end = xml.indexOf(QRegularExpression(QStringLiteral("[ >]")));
    return xml.left(end) + QStringLiteral(" xmlns=\"urn:x-cadastre:main\"") + xml.mid(end);
}

// The name is more than a label for the trace: the test compares it to decide whether row order
// counts, so rename it in both places.
struct Spelling {
    const char* name;
    std::function<QByteArray(Generation)> bytes;
};

std::vector<Spelling> spellings() {
    return {
        {"default namespace", [](Generation g) { return withDefaultNamespace(plainFile(g)).toUtf8(); }},
        {"prefixed", [](Generation g) { return prefixed(plainFile(g), QStringLiteral("k"), QStringLiteral("k")).toUtf8(); }},
        {"other prefix names",
         [](Generation g) { return prefixed(plainFile(g), QStringLiteral("ns0"), QStringLiteral("spa")).toUtf8(); }},
        {"Windows-1251",
         [](Generation g) {
             // The encoding has to be declared, because XML without a declaration or byte order
             // mark is read as UTF-8 and the Cyrillic letters would not decode.
             return QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n") +
                    encodeWindows1251(plainFile(g)).bytes;
         }},
        {"pretty-printed with CR LF",
         [](Generation g) {
             QString text = plainFile(g);
             // Breaks the line only between adjacent tags, which adds whitespace nodes between
             // elements but leaves values such as the area untouched.
             text.replace(QStringLiteral("><"), QStringLiteral(">\r\n    <"));
             return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n") + text.toUtf8() + "\r\n";
         }},
        {"parcels in another order", [](Generation g) { return plainFile(g, true).toUtf8(); }},
    };
}

struct FileSpellings : ::testing::TestWithParam<Generation>, WholeImportFixture {
    // Every parcel into the drawing: the rows of "ЧТочки", in table order.
    QStringList drawingRows(const QByteArray& bytes) {
        // A new document for each import, so rows of an earlier spelling cannot mix with these.
        fixture.newDocument();
        selectTab(QStringLiteral("Чертеж"));
        importFile(bytes);
        EXPECT_EQ(status(), kImportDoneStatus);
        return pointRows();
    }
    // The first parcel into the title sheet: every field of the sheet.
    QStringList titleFields(const QByteArray& bytes) {
        fixture.newDocument();
        selectTab(QStringLiteral("Титульный"));
        dialogs.editChoice = [](ParcelChoiceModel& model) {
            model.uncheckAll();
            for (int i = 0; i < model.itemCount(); ++i) {
                // Picks the parcel by its number, not by its position, since in the reversed file
                // it comes last.
                if (model.items()[std::size_t(i)].caption.endsWith(QStringLiteral(":1"))) model.clickItem(i);
            }
            return true;
        };
        importFile(bytes);
        // Without this reset the next drawingRows() would still use this choice and import one
        // parcel instead of all three.
        dialogs.editChoice = nullptr;
        QStringList fields;
        const DocumentDefinition& definition = fixture.definition;
        for (int i = 0; i < int(definition.sFieldKeys.size()); ++i) {
            if (definition.sFieldSectionKinds[i] != QStringLiteral("Титульный")) continue;
            // The key goes in with the value, so a value that lands in the wrong field shows up as
            // a difference.
            fields << definition.sFieldKeys[i] + QLatin1Char('=') + fixture.pages->fieldText(i).value_or(QString());
        }
        return fields;
    }
};

TEST_P(FileSpellings, EverySpellingBringsThePointsAndFieldsOfThePlainFile) {
    const Generation generation = GetParam();
    const QByteArray plain = plainFile(generation).toUtf8();
    const QStringList rows = drawingRows(plain);
    ASSERT_EQ(rows.size(), 15) << rows.join(QLatin1Char('\n')).toStdString();  // 3 closed rings of 4
    EXPECT_TRUE(rows.constFirst().startsWith(QStringLiteral("02:55:010101:1|н"))) << rows.constFirst().toStdString();
    const QStringList fields = titleFields(plain);
    // Guards the comparison below: if the plain file filled in nothing, two blank title sheets
    // would be equal and prove nothing.
    ASSERT_TRUE(fields.contains(QStringLiteral("ОснНомерЗемУч=02:55:010101:1")) ||
                std::any_of(fields.begin(), fields.end(),
                            [](const QString& f) { return f.contains(QStringLiteral("02:55:010101:1")); }))
        << fields.join(QLatin1Char('\n')).toStdString();

    for (const Spelling& spelling : spellings()) {
        SCOPED_TRACE(spelling.name);
        const QByteArray bytes = spelling.bytes(generation);
        QStringList spelled = drawingRows(bytes);
        QStringList expected = rows;
        // Wrapped in QByteArray so that == compares the text and not two pointers.
        if (QByteArray(spelling.name) == "parcels in another order") {
            // The parcels follow the file's order; each keeps its rows.
            std::sort(spelled.begin(), spelled.end());
            std::sort(expected.begin(), expected.end());
        }
        EXPECT_EQ(spelled, expected);
        // No sorting is needed here: a single parcel is chosen, and the fields follow the
        // definition, not the file.
        EXPECT_EQ(titleFields(bytes), fields);
        EXPECT_TRUE(fixture.prompts.allAnswered());
    }
}

// Runs the test once per generation. The switch supplies the suffix of each test name, which must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Generations, FileSpellings,
                         ::testing::Values(Generation::First, Generation::Second, Generation::Newest),
                         [](const ::testing::TestParamInfo<Generation>& info) {
                             switch (info.param) {
                                 case Generation::First: return std::string("First");
                                 case Generation::Second: return std::string("Second");
                                 case Generation::Newest: return std::string("Newest");
                             }
                             return std::string();
                         });

}  // namespace
}  // namespace veredan::testing
