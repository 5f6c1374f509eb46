#include <gtest/gtest.h>

#include "driver_fakes.h"
#include "import/cadastral/parcel_candidates.h"
#include "import/cadastral/selection_list.h"
#include "import_fakes.h"
#include "support/scripted_prompts.h"

namespace veredan::testing {
namespace {


const QString kGeometry = QStringLiteral("<Entity_Spatial/>");

QString parcel(const QString& attributes, const QString& body = {}) {
    return QStringLiteral("<Parcel %1>%2</Parcel>").arg(attributes, body);
}

struct Candidates {
    explicit Candidates(const QByteArray& bytes) { EXPECT_TRUE(document.loadBytes(bytes).ok()); }
    ParcelCandidates list(bool graphic) { return ListParcelCandidates(selections, graphic); }
    int choose(bool graphic) {
        state.bImportToGraphic = graphic;
        ImportSession session{document, selections, state, host, dialogs, prompts};
        return ChooseParcels(session);
    }
    XmlDocument document;
    XmlSelections selections{document};
    ImportState state;
    FakeImportHost host;
    DriverDialogs dialogs;
    ScriptedPrompts prompts;
};

TEST(SelectionList, ItemsCountAndNumbers) {
    QString list;
    EXPECT_TRUE(SelectionItems(list).isEmpty());
    AppendSelectionItem(list, QStringLiteral("12"));
    EXPECT_TRUE(SelectionHasOneItem(list));  // 5 characters, one separator
    EXPECT_EQ(SingleSelectionNumber(list), 12);
    AppendSelectionItem(list, QStringLiteral("3"));
    EXPECT_FALSE(SelectionHasOneItem(QStringLiteral("/*/1/*/2")));  // 8 characters, two separators
    EXPECT_EQ(SelectionItems(list), (QStringList{QStringLiteral("12"), QStringLiteral("3")}));
    EXPECT_EQ(SelectionNumbers(QStringLiteral("/*/7/*/x/*/ 4a/*/")), (std::vector<long long>{7, 0, 4, 0}));
    EXPECT_EQ(ParcelCandidateLabel(QStringLiteral("(ЕЗП) 50:01--3")), QStringLiteral("(ЕЗП) 50:01"));
    EXPECT_EQ(ParcelCandidateIndexText(QStringLiteral("ЗУ2--17")), QStringLiteral("17"));
    EXPECT_EQ(ParcelCandidateIndexText(QStringLiteral("no mark")), QString());
}

// Labels, indexes and which parcels are offered, unprefixed and in a default namespace.
TEST(ParcelCandidatesTest, LabelsAndIndexesForBothTargets) {
    const QStringList parcels{
        parcel(QStringLiteral("CadastralNumber=\"50:01\""), kGeometry),
        // No number of its own: the label must not take the next parcel's number.
        parcel(QString(), QStringLiteral("<Contours><Contour>%1</Contour></Contours>").arg(kGeometry)),
        parcel(QStringLiteral("CadastralNumber=\"50:03\" Name=\"02\""), kGeometry),
        parcel(QStringLiteral("CadastralNumber=\"50:04\"")),  // no geometry at all
        parcel(QStringLiteral("CadastralNumber=\"50:05\""),
               QStringLiteral("<SubParcels><SubParcel><EntitySpatial/></SubParcel></SubParcels>")),
        parcel(QStringLiteral("CadastralNumber=\"50:06\""),
               QStringLiteral("<CompositionEZ><Entry><X><EntitySpatial/></X></Entry></CompositionEZ>")),
    };
    const QStringList offspring{QStringLiteral("<OffspringParcel CadastralNumber=\"50:07\"><Entity_Spatial/></OffspringParcel>"),
                                QStringLiteral("<OffspringParcel/>")};
    for (const QString& namespaceAttribute : {QString(), QStringLiteral(" xmlns=\"urn://cadastre\"")}) {
        SCOPED_TRACE(namespaceAttribute.toStdString());
        Candidates c(FirstGenerationFile(parcels, offspring, namespaceAttribute));
        const ParcelCandidates graphic = c.list(true);
        EXPECT_EQ(graphic.list, QStringLiteral("/*/50:01--0/*/ЗУ2--1/*/(ЕЗП) 50:03--2/*/50:05--4/*/50:06--5/*/50:07--6"));
        EXPECT_TRUE(graphic.partsAvailable);
        const ParcelCandidates text = c.list(false);
        EXPECT_EQ(text.list, QStringLiteral("/*/50:01--0/*/ЗУ2--1/*/(ЕЗП) 50:03--2/*/50:04--3/*/50:05--4/*/50:06--5"
                                            "/*/50:07--6/*/ЗУ Потомок8--7"));
        EXPECT_TRUE(text.partsAvailable);
    }
}

TEST(ParcelCandidatesTest, PartsAvailableOnlyWithPartsOfUse) {
    // Graphic target: a part without coordinates does not count; a text target counts any parts.
    Candidates c(FirstGenerationFile({parcel(QStringLiteral("CadastralNumber=\"1\""),
                                             kGeometry + QStringLiteral("<SubParcels><SubParcel/></SubParcels>"))}));
    EXPECT_FALSE(c.list(true).partsAvailable);
    EXPECT_TRUE(c.list(false).partsAvailable);
}

TEST(ParcelCandidatesTest, NothingToOfferShowsTheMessageOfTheTarget) {
    struct Case {
        bool graphic;
        QByteArray file;
        QString message;
    };
    const std::vector<Case> cases{
        {true, FirstGenerationFile({parcel(QStringLiteral("CadastralNumber=\"1\""))}), kNoCoordinatesMessage},
        {false, FirstGenerationFile({}), kNoImportDataMessage},
        {true, FirstGenerationFile({}), kNoCoordinatesMessage},
    };
    for (const Case& test : cases) {
        Candidates c(test.file);
        answer(c.prompts, Answer::Ok);
        EXPECT_EQ(c.choose(test.graphic), 2);
        ASSERT_EQ(c.prompts.messages().size(), 1u);
        EXPECT_EQ(c.prompts.messages()[0].text, test.message);
        EXPECT_EQ(c.prompts.messages()[0].icon, MessageIcon::Exclamation);
        EXPECT_TRUE(c.dialogs.shown.isEmpty());
        EXPECT_EQ(c.host.lastStatus(), QStringLiteral("Подождите..."));
    }
}

TEST(ParcelCandidatesTest, ResultsOfTheChoice) {
    const QByteArray file = FirstGenerationFile({parcel(QStringLiteral("CadastralNumber=\"1\""), kGeometry),
                                                 parcel(QStringLiteral("CadastralNumber=\"2\""), kGeometry),
                                                 parcel(QStringLiteral("CadastralNumber=\"3\""), kGeometry)});
    struct Case {
        const char* name;
        std::function<bool(ParcelChoiceModel&)> edit;
        int result;
        QString chosen;
        bool single;
    };
    const std::vector<Case> cases{
        {"all", nullptr, 1, QStringLiteral("/*/0/*/1/*/2"), false},
        {"the last alone", [](ParcelChoiceModel& m) { m.uncheckAll(); m.clickItem(2); return true; }, 0,
         QStringLiteral("/*/2"), true},
        {"none checked", [](ParcelChoiceModel& m) { m.uncheckAll(); return true; }, 2, QString(), false},
        {"cancelled", [](ParcelChoiceModel& m) { m.uncheckAll(); return false; }, 2,
         QStringLiteral("/*/1--0/*/2--1/*/3--2"), false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Candidates c(file);
        c.dialogs.editChoice = test.edit;
        EXPECT_EQ(c.choose(true), test.result);
        EXPECT_EQ(c.state.sChosenParcels, test.chosen);
        EXPECT_EQ(c.state.bSingleParcelChosen, test.single);
    }
}

TEST(ParcelCandidatesTest, ParcelByIndexRunsOverParcelsThenOffspring) {
    Candidates c(FirstGenerationFile({parcel(QStringLiteral("CadastralNumber=\"a\"")),
                                      parcel(QStringLiteral("CadastralNumber=\"b\""))},
                                     {QStringLiteral("<OffspringParcel CadastralNumber=\"c\"/>")}));
    EXPECT_EQ(RecordingReaders::number(ParcelByIndex(c.selections, 1).element), QStringLiteral("b"));
    EXPECT_FALSE(ParcelByIndex(c.selections, 1).offspring);
    const ParcelAtIndex third = ParcelByIndex(c.selections, 2);
    EXPECT_EQ(RecordingReaders::number(third.element), QStringLiteral("c"));
    EXPECT_TRUE(third.offspring);
    EXPECT_TRUE(ParcelByIndex(c.selections, 3).element.isNull());
    EXPECT_FALSE(ParcelByIndex(c.selections, 3).offspring);
    EXPECT_TRUE(ParcelByIndex(c.selections, -1).element.isNull());
}

}  // namespace
}  // namespace veredan::testing
