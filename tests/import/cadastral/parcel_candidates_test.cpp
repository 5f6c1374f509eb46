#include <gtest/gtest.h>

#include "driver_fakes.h"
#include "import/cadastral/parcel_candidates.h"
#include "import/cadastral/selection_list.h"
#include "import_fakes.h"
#include "support/scripted_prompts.h"
#include "support/scripted_work.h"

namespace veredan::testing {
namespace {


// An empty element is enough here: the listing for a drawing offers a parcel that has it, without
// any points inside.
const QString kGeometry = QStringLiteral("<Entity_Spatial/>");

// The attributes go in as raw XML, so callers write the quotes and escapes themselves. The
// two-argument arg fills both places in one pass, so a "%2" within the attributes would not be
// replaced by the body.
QString parcel(const QString& attributes, const QString& body = {}) {
    return QStringLiteral("<Parcel %1>%2</Parcel>").arg(attributes, body);
}

struct Candidates {
    // Runs after the members are built, so selections is already bound to the document when the
    // bytes are loaded into it.
    explicit Candidates(const QByteArray& bytes) { EXPECT_TRUE(document.loadBytes(bytes).ok()); }
    ParcelCandidates list(bool graphic) { return ListParcelCandidates(selections, graphic); }
    // Sets the target before the session is used, because it decides which parcels are offered.
    // The tests below expect 0 for one chosen parcel, 1 for several and 2 when there is nothing to
    // import.
    int choose(bool graphic) {
        state.bImportToGraphic = graphic;
        ImportSession session{document, selections, state, host, dialogs, prompts};
        return ChooseParcels(session);
    }
    // Must stay above selections, which is initialised from it; members are built in the order of
    // their declaration.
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
    // The four items are "7", "x", " 4a" and an empty one after the last separator. Leading digits
    // count after a space, and an item without any reads as 0, giving 7, 0, 4, 0.
    EXPECT_EQ(SelectionNumbers(QStringLiteral("/*/7/*/x/*/ 4a/*/")), (std::vector<long long>{7, 0, 4, 0}));
    EXPECT_EQ(ParcelCandidateLabel(QStringLiteral("(ЕЗП) 50:01--3")), QStringLiteral("(ЕЗП) 50:01"));
    EXPECT_EQ(ParcelCandidateIndexText(QStringLiteral("ЗУ2--17")), QStringLiteral("17"));
    EXPECT_EQ(ParcelCandidateIndexText(QStringLiteral("no mark")), QString());
}

// A part of a text is read as the whole text would be: plain digits without a
// copy, anything else as before; and the views of a list are its items.
TEST(SelectionList, ANumberInAPartOfATextReadsAsInAText) {
    const QString texts[] = {QStringLiteral("17"), QStringLiteral("007"), QString(), QStringLiteral("12a"),
                             QStringLiteral("-3"), QStringLiteral(" 4"), QStringLiteral("1.5"),
                             QStringLiteral("999999999999999"), QStringLiteral("12345678901234567890")};
    for (const QString& text : texts) {
        // For "17" the text is "x17y" and the view covers its characters 1 and 2, so the number
        // must be read within the view's own bounds. The last text has 20 digits, more than a
        // signed 64-bit number holds; there too both readings must agree.
        const QString around = QStringLiteral("x") + text + QStringLiteral("y");
        EXPECT_EQ(SelectionItemNumber(QStringView(around).mid(1, text.size())), SelectionItemNumber(text))
            << text.toStdString();
    }
    // Two separators in a row enclose an empty item, which must still be counted: dropping it
    // would shift the positions of the items after it.
    const QString list = QStringLiteral("/*/a--1/*//*/b--2");
    // The views point into list and own no text, so list has to outlive them.
    const QList<QStringView> views = SelectionItemViews(list);
    ASSERT_EQ(views.size(), 3);
    EXPECT_EQ(views[0], QStringLiteral("a--1"));
    EXPECT_TRUE(views[1].isEmpty());
    EXPECT_EQ(views[2], QStringLiteral("b--2"));
    EXPECT_TRUE(SelectionItemViews(QString()).isEmpty());
}

// A cadastral number is text from the file: one holding the index mark or the
// list separator must still give one candidate with its own index.
TEST(SelectionList, ACandidateLabelFromTheFileKeepsItsIndex) {
    struct Case {
        QString number;
        QString item;
        QString label;
    };
    const std::vector<Case> cases{
        {QStringLiteral("50:01--7"), QStringLiteral("50:01--7--2"), QStringLiteral("50:01--7")},
        {QStringLiteral("a/*/b"), QStringLiteral("a/b--2"), QStringLiteral("a/b")},
        {QStringLiteral("--"), QStringLiteral("----2"), QStringLiteral("--")},
        // Shown once, "/*/*/" would still hold a separator and split the candidate.
        {QStringLiteral("a/*/*/b"), QStringLiteral("a/b--2"), QStringLiteral("a/b")},
        {QStringLiteral("/*/*/*/"), QStringLiteral("/--2"), QStringLiteral("/")},
    };
    for (const Case& c : cases) {
        QString list;
        AppendSelectionItem(list, ParcelCandidateItem(c.number, 2));
        // A separator left in the number would split the candidate here and give more than one
        // item.
        ASSERT_EQ(SelectionItems(list), QStringList{c.item}) << c.number.toStdString();
        EXPECT_EQ(ParcelCandidateLabel(c.item), c.label);
        EXPECT_EQ(SelectionItemNumber(ParcelCandidateIndexText(c.item)), 2);
    }
}

// Labels, indexes and which parcels are offered, unprefixed and in a default namespace.
TEST(ParcelCandidatesTest, LabelsAndIndexesForBothTargets) {
    // The index is a parcel's place among all parcels of the file, offered or not. With a drawing
    // as target 50:04 is left out for want of geometry, yet 50:05 keeps index 4. The label of an
    // unnumbered parcel counts from 1, so the second parcel is "ЗУ2" with index 1.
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
    // The second one has neither number nor geometry, so it appears only for the text target, as
    // the eighth candidate with index 7.
    const QStringList offspring{QStringLiteral("<OffspringParcel CadastralNumber=\"50:07\"><Entity_Spatial/></OffspringParcel>"),
                                QStringLiteral("<OffspringParcel/>")};
    // The same file with and without a default namespace must give the same lists, so elements
    // have to be found whatever their namespace.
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

// The number of a parcel as the user sees it in the list, whether its bytes
// are plain ASCII or must be decoded, and each candidate built in place in the
// list is the item ParcelCandidateItem makes of the same label.
TEST(ParcelCandidatesTest, NumbersFromTheFileBecomeTheirLabels) {
    // U+FEFF serves as a byte order mark at the start of a text, but inside an attribute value it
    // belongs to the number and must not be dropped.
    const QString mark(QChar(0xFEFF));
    struct Case {
        const char* what;
        QString attributes;
        QString item;
    };
    // Each file holds one parcel, so the index is 0 throughout and an unnumbered parcel is "ЗУ1".
    // In the reference case "&amp;" becomes "&" and "&#1046;" becomes "Ж".
    const std::vector<Case> cases{
        {"plain number", QStringLiteral("CadastralNumber=\"02:55:010101:7\""), QStringLiteral("02:55:010101:7--0")},
        {"Cyrillic number", QStringLiteral("CadastralNumber=\"ЗУ-Ж:1\""), QStringLiteral("ЗУ-Ж:1--0")},
        {"single land use, Cyrillic", QStringLiteral("CadastralNumber=\"Ж1\" Name=\"02\""),
         QStringLiteral("(ЕЗП) Ж1--0")},
        {"single land use, plain", QStringLiteral("CadastralNumber=\"9\" Name=\"02\""), QStringLiteral("(ЕЗП) 9--0")},
        {"a mark at the start is a character", QStringLiteral("CadastralNumber=\"%1 7\"").arg(mark),
         mark + QStringLiteral(" 7--0")},
        {"an empty number counts as none", QStringLiteral("CadastralNumber=\"\""), QStringLiteral("ЗУ1--0")},
        {"entity and character reference", QStringLiteral("CadastralNumber=\"a&amp;b&#1046;\""),
         QStringLiteral("a&bЖ--0")},
        {"separator twice over, plain", QStringLiteral("CadastralNumber=\"1/*/*/2\""), QStringLiteral("1/2--0")},
        {"separator, Cyrillic", QStringLiteral("CadastralNumber=\"Ж/*/1\""), QStringLiteral("Ж/1--0")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Candidates c(FirstGenerationFile({parcel(test.attributes, kGeometry)}));
        const QString list = c.list(true).list;
        ASSERT_EQ(SelectionItems(list), QStringList{test.item});
        // Takes the label back off the expected item and builds a one-item list from it, which
        // must equal the listing to the character, leading separator included.
        QString built;
        AppendSelectionItem(built, ParcelCandidateItem(ParcelCandidateLabel(test.item), 0));
        EXPECT_EQ(list, built);
    }
    // Two kinds in one list: the offspring's indexes run on after the parcels,
    // and the running count of an unnumbered one counts every candidate before it.
    Candidates both(FirstGenerationFile({parcel(QStringLiteral("CadastralNumber=\"Ж\""), kGeometry),
                                         parcel(QString(), kGeometry)},
                                        {QStringLiteral("<OffspringParcel><Entity_Spatial/></OffspringParcel>"),
                                         QStringLiteral("<OffspringParcel CadastralNumber=\"5\"><Entity_Spatial/>"
                                                        "</OffspringParcel>")}));
    EXPECT_EQ(both.list(true).list, QStringLiteral("/*/Ж--0/*/ЗУ2--1/*/ЗУ Потомок3--2/*/5--3"));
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
    // A parcel without geometry is still offered to a text target, so the message for that target
    // needs a file with no parcels. A drawing gets its own message both for such a file and for a
    // parcel without coordinates.
    const std::vector<Case> cases{
        {true, FirstGenerationFile({parcel(QStringLiteral("CadastralNumber=\"1\""))}), kNoCoordinatesMessage},
        {false, FirstGenerationFile({}), kNoImportDataMessage},
        {true, FirstGenerationFile({}), kNoCoordinatesMessage},
    };
    for (const Case& test : cases) {
        Candidates c(test.file);
        // Queued before the call, since choose shows the message and needs the reply before it
        // returns.
        answer(c.prompts, Answer::Ok);
        EXPECT_EQ(c.choose(test.graphic), 2);
        ASSERT_EQ(c.prompts.messages().size(), 1u);
        EXPECT_EQ(c.prompts.messages()[0].text, test.message);
        EXPECT_EQ(c.prompts.messages()[0].icon, MessageIcon::Exclamation);
        // With no candidates the choice dialog must not open at all.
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
        // Stands in for the user: it works on the model, and its return value tells whether the
        // dialog was confirmed.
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

// These parcels have no geometry, which does not matter here: the index counts elements, not
// offered candidates. Two parcels take 0 and 1, the offspring parcel takes 2, and an index outside
// 0 to 2 gives a null element.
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

// Parcels and offspring parcels mixed in the file, one inside another, and a
// prefixed parcel (found by its local name): the listing keeps every parcel
// before every offspring parcel, each kind in file order, and the lists it
// keeps are the ones the paths select by local name.
TEST(ParcelCandidatesTest, InterleavedKindsListParcelsFirstEachInFileOrder) {
    Candidates c("<Region_Cadastr xmlns:p=\"urn:p\"><Parcels>"
                 "<OffspringParcel CadastralNumber=\"o1\"><Entity_Spatial/></OffspringParcel>"
                 "<Parcel CadastralNumber=\"p1\"><Entity_Spatial/></Parcel>"
                 "<Parcel CadastralNumber=\"p2\"><Entity_Spatial/>"
                 "<OffspringParcel CadastralNumber=\"o2\"><Entity_Spatial/></OffspringParcel></Parcel>"
                 "<OffspringParcel/>"
                 "<p:Parcel CadastralNumber=\"prefixed\"><Entity_Spatial/></p:Parcel>"
                 "<Parcel><Entity_Spatial/></Parcel>"
                 "</Parcels></Region_Cadastr>");
    struct Case {
        bool graphic;
        QString list;
    };
    // The parcels p1, p2, the prefixed one and the unnumbered one take indexes 0 to 3, though o1
    // comes first in the file. The offspring parcels follow with 4 to 6, o2 among them although it
    // lies inside p2. The last has no geometry and drops out for a drawing.
    const std::vector<Case> cases{
        {false, QStringLiteral("/*/p1--0/*/p2--1/*/prefixed--2/*/ЗУ4--3/*/o1--4/*/o2--5/*/ЗУ Потомок7--6")},
        {true, QStringLiteral("/*/p1--0/*/p2--1/*/prefixed--2/*/ЗУ4--3/*/o1--4/*/o2--5")},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(c.list(test.graphic).list, test.list) << test.graphic;
        for (const QString& path : {kParcelPath, kOffspringParcelPath}) {
            // An independent search of the document, to compare with the lists that selections
            // holds after the listing.
            const std::vector<XmlSelectedItem> selected =
                SelectXmlNodes(c.document.documentNode(), path, XmlNameMatch::Local);
            const std::vector<XmlSelectedItem>& kept = c.selections.select(path);
            // Has to stop the test on a mismatch, because the loop below indexes both lists with
            // one counter.
            ASSERT_EQ(kept.size(), selected.size()) << path.toStdString();
            for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i].element, selected[i].element);
        }
    }
    EXPECT_EQ(RecordingReaders::number(ParcelByIndex(c.selections, 2).element), QStringLiteral("prefixed"));
    EXPECT_EQ(RecordingReaders::number(ParcelByIndex(c.selections, 4).element), QStringLiteral("o1"));
    EXPECT_TRUE(ParcelByIndex(c.selections, 4).offspring);
}

TEST(ParcelCandidatesTest, CancelDuringTheListingListsAndKeepsNothing) {
    QStringList parcels;
    for (int i = 0; i < 3000; ++i) parcels << parcel(QStringLiteral("CadastralNumber=\"%1\"").arg(i), kGeometry);
    Candidates c(FirstGenerationFile(parcels));
    // The listing is called on its own here, so its stage is number 0; within the whole import
    // command other stages come before it.
    ScriptedWork work(0, 1);  // Cancel once the first parcels are reported found
    const ParcelCandidates listed = ListParcelCandidates(c.selections, true, &work);
    EXPECT_TRUE(listed.cancelled);
    EXPECT_TRUE(listed.list.isEmpty());
    EXPECT_EQ(work.stages, QStringList{QStringLiteral("Составление списка участков...")});
    // Nothing half found was kept: the path is searched afresh.
    EXPECT_EQ(c.selections.count(kParcelPath), 3000);
}

}  // namespace
}  // namespace veredan::testing
