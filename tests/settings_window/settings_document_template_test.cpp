/*
 * Checks how a document-mode opening turns template texts and an owner window into the fields,
 * columns and toolbar buttons of one section kind. Most tests call the builder directly with an
 * in-memory owner, through the two helpers below. Others cover the search for an owner by caption
 * among attached widgets. The last two open real windows, to see that a failed build closes the
 * window and that a good one shows its generated fields.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "settings_document_fixture.h"
#include "settings_window/settings_document_template.h"
#include "settings_window/settings_toolbar.h"

#include <QAction>
#include "settings_window_fixture.h"

namespace veredan::testing {
namespace {

// The owner is named only by its caption, which has to equal the default caption of FakeOwner.
// Without a row, kMain 2 points at the field ОАдрес; with a row, kMain 1 points at the one element
// for which FakeOwner returns a grid.
SettingsWindowOpening documentOpening(const QString& kind, int rowMain = -1) {
    SettingsWindowOpening o;
    o.rejim = false;
    o.sRVers = kind;
    o.isOwner = QStringLiteral("План участка");
    o.kMain = rowMain == -1 ? 2 : 1;  // the address field, or the owners' table
    o.qMain = 1;
    o.rowMain = rowMain;
    return o;
}

// The lookup hands out the owner only for its exact caption, and a null owner acts as a window
// that was not found. The template keeps plain pointers to the owner and its grid, so the owner
// must outlive the result.
SettingsTemplate build(const QString& kind, OwnerWindow* owner, int rowMain = -1) {
    return BuildSettingsTemplate(requestTexts(), QString(), documentOpening(kind, rowMain),
                                 [owner](const QString& caption) {
                                     return owner && caption == owner->caption() ? owner : nullptr;
                                 });
}

// Captions of the two generated separators. The first stands above the fields taken from the
// owner, the second above the kind's own fields.
const QString kPrinted = "Поля для печатного документа";
const QString kXml = "Поля для электронного документа (XML-документа)";

TEST(SettingsDocumentTemplate, KindsGetTheirGeneratedFieldsRenamingsAndToolbarButtons) {
    struct Case {
        QString asked;
        QString kindAfter;
        QStringList fieldKeys;       // in template order
        QStringList captions;        // of the same fields
        QString columnKey;           // the one grid column kept
        QStringList buttons;
        bool declarant03;
    };
    // Every kind in requestTexts has a field and a column named after it, so the names that
    // survive show which key each filter used. DocumentD03 keeps DocumentD03_поле but
    // Document_графа: its fields are filtered by the old key and its columns by the new one. The
    // lower-case "declarant" shows that the asked key matches without regard to case and takes the
    // template's spelling.
    const Case cases[] = {
        {"RequestGRP", "RequestGRP", {"RequestGRP_поле"}, {"Поле RequestGRP"}, "RequestGRP_графа", {}, false},
        {"declarant", "Declarant", {"Declarant_поле"}, {"Поле Declarant"}, "Declarant_графа",
         {"keySepDecl", "keyDeclarant"}, false},
        // Fields are filtered with the key as asked, columns with the key after "Declarant03" → "Declarant".
        {"Declarant03", "Declarant", {"", "NotXML_ОАдрес", "", "Declarant03_поле"},
         {kPrinted, "Адрес", kXml, "Поле Declarant03"}, "Declarant_графа", {"keySepDecl", "keyDeclarant"}, true},
        {"DeclarantD", "DeclarantD", {"DeclarantD_поле"}, {"Поле DeclarantD"}, "DeclarantD_графа",
         {"keySepDecl", "keyDeclarantReq"}, false},
        // Columns are filtered before the renaming table applies.
        {"dEncumbrance", "Encumbrance", {"", "NotXML_ОАдрес", "", "dEncumbrance_поле"},
         {kPrinted, "Адрес", kXml, "Поле dEncumbrance"}, "dEncumbrance_графа", {}, false},
        {"DocumentD03", "Document", {"", "NotXML_ОАдрес", "", "DocumentD03_поле"},
         {kPrinted, "Адрес", kXml, "Поле DocumentD03"}, "Document_графа", {}, false},
        {"Requests_GZK_Realty", "Requests_GZK_Realty", {"Requests_GZK_Realty_поле"}, {"Поле Requests_GZK_Realty"},
         "Requests_GZK_Realty_графа", {}, false},
    };
    FakeOwner owner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked.toStdString());
        // The owner is on offer for every kind, so a case without generated fields shows that the
        // kind does not use it.
        const SettingsTemplate t = build(c.asked, &owner);
        const DocumentDefinition& d = t.definition;
        ASSERT_FALSE(t.kindMissing || t.ownerMissing);
        EXPECT_EQ(d.sSectionKindKeys, QStringList{c.kindAfter});
        EXPECT_EQ(d.sFieldKeys, c.fieldKeys);
        EXPECT_EQ(d.sFieldCaptions, c.captions);
        // Generated fields carry the renamed kind too: for Declarant03 all four entries read
        // "Declarant".
        EXPECT_EQ(d.sFieldSectionKinds, QStringList(c.fieldKeys.size(), c.kindAfter));
        EXPECT_EQ(d.sColumnKeys, QStringList{c.columnKey});
        EXPECT_EQ(d.sColumnSections, QStringList{c.kindAfter});
        EXPECT_EQ(t.shownToolbarButtons, c.buttons);
        EXPECT_EQ(t.bDeclarant03, c.declarant03);
        // Both stay null here because the owner is not a settings window and the opening names no
        // table row.
        EXPECT_EQ(t.oParentSettingsWindow, nullptr);
        EXPECT_EQ(t.oOwnerGrid, nullptr);
    }
}

TEST(SettingsDocumentTemplate, GeneratedFieldsAreOneRowMandatoryTextsKeptOutOfTheXml) {
    FakeOwner owner;
    const SettingsTemplate t = build("dEncumbrance", &owner);
    const DocumentDefinition& d = t.definition;
    // Three generated fields and one of the kind's own. The check has to stop the test, since the
    // notes are read by index below.
    ASSERT_EQ(d.fieldCount(), 4);
    // separator, printed field, separator
    EXPECT_EQ(d.sFieldControlKinds.mid(0, 3), (QStringList{"Разделитель", "Текст", "Разделитель"}));
    EXPECT_EQ(d.sFieldSizes.mid(0, 3), (QStringList{"1", "1", "1"}));
    EXPECT_EQ(d.sFieldHighlightFlags.mid(0, 3), (QStringList{"", "1", ""}));
    EXPECT_EQ(t.sXMLOM.mid(0, 3), (QStringList{"", "1", ""}));
    EXPECT_EQ(d.sFieldNotes[1], "(обязательно заполняется, только для печатного документа)");
    EXPECT_EQ(d.sFieldNotes[0], "");
    // The kind starts at the first generated field.
    EXPECT_EQ(d.lSectionKindFirstFields.value(0), 0);
}

TEST(SettingsDocumentTemplate, AnOwnerRowGivesOneFieldPerStructuredColumnOfItsTable) {
    struct Case {
        bool settingsOwner;
        QString note;
    };
    // Both owners expect the same note: for fields made from a table row it does not depend on
    // whether the owner is a settings window, unlike the single owner field in the next test.
    for (const Case& c : {Case{false, "(обязательно заполняется, только для печатного документа)"},
                          Case{true, "(обязательно заполняется, только для печатного документа)"}}) {
        FakeOwner owner(QStringLiteral("План участка"), c.settingsOwner);
        const SettingsTemplate t = build("Document", &owner, 1);
        const DocumentDefinition& d = t.definition;
        // Kinds "", "20", "20", "" of the owners' table; the other tables' structured columns are not read.
        EXPECT_EQ(d.sFieldKeys, (QStringList{"", "NotXML_Документ", "NotXML_Адрес", "", "Document_поле"}));
        EXPECT_EQ(d.sFieldNotes.mid(1, 2), (QStringList{c.note, c.note}));
        EXPECT_EQ(t.oOwnerGrid, owner.grid(1));
        // The owner is always kept in the template, but it counts as the parent settings window
        // only when it says it is one.
        EXPECT_EQ(t.oParentSettingsWindow, c.settingsOwner ? &owner : nullptr);
        EXPECT_EQ(t.owner, &owner);
    }
}

TEST(SettingsDocumentTemplate, TheNoteOfAnOwnerFieldDependsOnTheOwner) {
    FakeOwner mainOwner(QStringLiteral("План участка"), false);
    FakeOwner settingsOwner(QStringLiteral("План участка"), true);
    EXPECT_EQ(build("Document", &mainOwner).definition.sFieldNotes.value(1),
              "(обязательно заполняется, только для печатного документа)");
    const SettingsTemplate fromSettings = build("Document", &settingsOwner);
    // value() returns an empty text for an index out of range, so the key is checked first;
    // otherwise the empty note below could also mean that the field is missing.
    EXPECT_EQ(fromSettings.definition.sFieldKeys.value(1), "NotXML_ОАдрес");
    EXPECT_EQ(fromSettings.definition.sFieldNotes.value(1), "");
    EXPECT_EQ(fromSettings.oParentSettingsWindow, &settingsOwner);
}

// The two failures have separate flags: an unknown kind sets kindMissing even with an owner at
// hand, and a known kind that needs an owner sets ownerMissing.
TEST(SettingsDocumentTemplate, AMissingKindOrOwnerLeavesNothingToShow) {
    FakeOwner owner;
    const SettingsTemplate unknown = build("НетТакого", &owner);
    EXPECT_TRUE(unknown.kindMissing);
    EXPECT_EQ(unknown.definition.fieldCount(), 0);

    const SettingsTemplate ownerless = build("Document", nullptr);
    EXPECT_TRUE(ownerless.ownerMissing);
    EXPECT_EQ(ownerless.owner, nullptr);
    // A request kind that reads nothing of the owner opens without one.
    const SettingsTemplate group = build("RequestGRP", nullptr);
    EXPECT_FALSE(group.ownerMissing);
    EXPECT_EQ(group.definition.fieldCount(), 1);
}

TEST(SettingsDocumentTemplate, TheOwnerIsFoundByItsCaptionMainWindowFirst) {
    // Captions are compared without the trailing " *" and without regard to extra spaces, so this
    // one matches " План участка". The owners are declared before the widgets, so no widget
    // outlives the owner attached to it.
    FakeOwner settingsOwner(QStringLiteral("План   участка *"), true);
    FakeOwner mainOwner(QStringLiteral("План участка"), false);
    QWidget first;
    QWidget second;
    attachOwnerWindow(first, settingsOwner);
    EXPECT_EQ(findOwnerWindow(QStringLiteral(" План участка")), &settingsOwner);
    attachOwnerWindow(second, mainOwner);
    // Both owners match now. The main window wins although it was attached second, so the order of
    // attaching does not decide.
    EXPECT_EQ(findOwnerWindow(QStringLiteral("План  участка")), &mainOwner);
    EXPECT_EQ(findOwnerWindow(QStringLiteral("Другой план")), nullptr);
}

TEST(SettingsDocumentTemplate, AWindowWithoutItsKindOrOwnerClosesWithTheResultFalse) {
    SettingsWindowFixture fx;
    // The first kind is not in the template at all; the second is, but needs an owner, and no
    // window bears the caption set below.
    for (const QString& kind : {QStringLiteral("НетТакого"), QStringLiteral("Document")}) {
        SCOPED_TRACE(kind.toStdString());
        SettingsWindowOpening opening = documentOpening(kind);
        opening.isOwner = QStringLiteral("Окна с таким заголовком нет");
        SettingsWindow window(opening, fx.services(requestTexts()));
        EXPECT_TRUE(window.unloaded());
        // Nothing in the test closes the dialog, so exec() has to return by itself; if it waited
        // for the user, the test would hang.
        EXPECT_EQ(window.exec(), QDialog::Rejected);
        EXPECT_TRUE(fx.prompts.asked.isEmpty());
    }
}

TEST(SettingsDocumentTemplate, ADeclarantWindowShowsItsToolbarButtonsAndGeneratedFields) {
    SettingsWindowFixture fx;
    FakeOwner owner;
    QWidget ownerWindow;
    // The opening carries only a caption, so the owner has to be attached to a widget before the
    // window opens and looks for it.
    attachOwnerWindow(ownerWindow, owner);
    auto window = fx.open(documentOpening("Declarant03"), requestTexts());
    ASSERT_FALSE(window->unloaded());
    EXPECT_TRUE(window->toolbar()->button("keySepDecl")->isVisible());
    EXPECT_TRUE(window->toolbar()->button("keyDeclarant")->isVisible());
    // This button goes with DeclarantD. Declarant03 is renamed to Declarant and gets that kind's
    // buttons.
    EXPECT_FALSE(window->toolbar()->button("keyDeclarantReq")->isVisible());
    EXPECT_TRUE(window->settingsTemplate().bDeclarant03);
    ASSERT_NE(lineEdit(*window, "NotXML_ОАдрес"), nullptr);
    // A generated field is loaded with its stored value under its "NotXML_" key, just like a field
    // from the template.
    EXPECT_EQ(lineEdit(*window, "NotXML_ОАдрес")->text(), "NotXML_ОАдрес value");
}

}  // namespace
}  // namespace veredan::testing
