/*
 * Checks which fields of a declarant page are shown, first on the bare functions and then on an
 * opened window. Two mechanisms are covered: for "DeclarantD" a chosen view narrows the section's
 * field range, and for "Declarant03" a list of key fragments with one selected index leaves out
 * single fields. The menus are tried alone with a counting layout callback, and the window tests
 * then read the visibility of the real controls after a menu entry is triggered or the fragments
 * are set.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "document/document_definition.h"
#include "settings_document_fixture.h"
#include "settings_window/declarant_views.h"
#include "settings_window/settings_declarant_menus.h"
#include "settings_window_fixture.h"

namespace veredan::testing {
namespace {

// Builds one section kind with four fields, 0 and 1 for the person, 2 and 3 for the organisation.
// The first-field table has one entry more than there are kinds: a section runs from its own entry
// up to, but not including, the next, so {0, 4} covers fields 0 to 3.
DocumentDefinition declarantDefinition(const QString& kind) {
    DocumentDefinition d;
    d.sSectionKindKeys = {kind};
    d.sFieldSectionKinds = QStringList(4, kind);
    d.sFieldKeys = {"D/Person/Name", "D/Person/Snils", "D/Organization/Name", "D/Organization/Inn"};
    d.lSectionKindFirstFields = {0, 4};
    return d;
}

TEST(DeclarantViews, RangesAndHiddenFieldsByView) {
    struct Case {
        const char* name;
        QString kind;
        DeclarantView view;
        QList<int> firstFields;
        QList<int> hidden;
    };
    // The person view shortens the range from {0, 4} to {0, 2} and reports fields 2 and 3 as
    // hidden. The organisation view moves the start instead, giving {2, 4}. With no view the range
    // becomes empty, yet no field is reported as hidden.
    const Case cases[] = {
        {"person", "DeclarantD", DeclarantView::Person, {0, 2}, {2, 3}},
        {"organisation", "DeclarantD", DeclarantView::Organisation, {2, 4}, {0, 1}},
        {"neither: an empty range", "DeclarantD", DeclarantView::None, {4, 4}, {}},
        {"another kind keeps the loader's table", "Declarant", DeclarantView::Organisation, {0, 4}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh definition for every case, because the call rewrites the range table in place
        // and a narrowed table would spoil the next case.
        DocumentDefinition d = declarantDefinition(c.kind);
        EXPECT_EQ(ApplyDeclarantRanges(d, c.view), c.hidden);
        EXPECT_EQ(d.lSectionKindFirstFields, c.firstFields);
    }
}

TEST(DeclarantViews, FragmentFilter) {
    const QStringList fragments = {"Person", "Organization", "Agent"};
    struct Case {
        QString key;
        QStringList fragments;
        int selected;
        bool leftOut;
    };
    // The number is an index into the fragment list. A key is left out when it names a listed
    // fragment other than the selected one: with index 0 "Person" is selected, so the organisation
    // key goes. "D/Address" names no fragment and stays.
    const Case cases[] = {
        {"D/Person/Name", fragments, 0, false},
        {"D/Organization/Name", fragments, 0, true},
        {"D/Agent/Name", fragments, 1, true},
        {"D/Address", fragments, 0, false},
        {"D/Organization/Name", {}, 0, false},  // an empty list leaves nothing out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(LeftOutByFragments(c.key, c.fragments, c.selected), c.leftOut);
    }
}

TEST(DeclarantViews, MenusCheckOneEntryAndShowItsPicture) {
    QWidget parent;
    int layouts = 0;
    int fromTop = 0;
    // The callback stands in for the page layout: it counts every request, and separately those
    // that ask to start from the top. Both counters are captured by reference and declared before
    // the menus, so they outlive them.
    SettingsDeclarantMenus menus(&parent, false, [&](bool top) {
        ++layouts;
        fromTop += top ? 1 : 0;
    });
    EXPECT_EQ(menus.kindMenu()->actions().size(), 4);
    EXPECT_FALSE(menus.kindMenu()->actions()[2]->isVisible());  // only a "Declarant03" offers the other two
    EXPECT_TRUE(menus.personDeclarant());

    menus.kindMenu()->actions()[1]->trigger();
    EXPECT_FALSE(menus.personDeclarant());
    EXPECT_TRUE(menus.kindMenu()->actions()[1]->isChecked());
    EXPECT_EQ(menus.kindPicture(), 45);
    // Changing the kind asks for a layout from the top, unlike a change of view below.
    EXPECT_EQ(fromTop, 1);
    // The checked entry again changes nothing.
    menus.kindMenu()->actions()[1]->trigger();
    EXPECT_TRUE(menus.kindMenu()->actions()[1]->isChecked());
    EXPECT_EQ(layouts, 1);

    // The checked view again still lays the page out, keeping its scroll position.
    menus.viewMenu()->actions()[0]->trigger();
    EXPECT_EQ(menus.checkedView(), 0);
    menus.viewMenu()->actions()[1]->trigger();
    EXPECT_EQ(menus.checkedView(), 1);
    EXPECT_EQ(menus.viewPicture(), 45);
    // One layout from the kind change plus one from each of the two view triggers. Neither view
    // trigger asked for the top, so that count stays at 1.
    EXPECT_EQ(layouts, 3);
    EXPECT_EQ(fromTop, 1);
}

TEST(DeclarantViews, ADeclarantRequestShowsTheChosenBlock) {
    SettingsWindowFixture fx;
    SettingsTemplateTexts texts;
    texts.sectionKinds = kindRecord("DeclarantD");
    for (const char* key : {"D/Person/Name", "D/Person/Snils", "D/Organization/Name", "D/Organization/Inn"})
        texts.fields += fieldRecord({"DeclarantD", key, key, "", "Текст", "1"});
    FakeOwner owner;
    QWidget ownerWindow;
    attachOwnerWindow(ownerWindow, owner);
    SettingsWindowOpening opening = requestOpening("DeclarantD");
    // The opening names its owner by caption, so it has to match the owner attached above.
    opening.isOwner = owner.caption();
    auto window = fx.open(opening, texts);
    ASSERT_NE(window->declarantMenus(), nullptr);
    // Lists, in template order, the keys whose main control exists and is visible. Qt reports a
    // widget as visible only when its ancestors are shown too, and a key without a control simply
    // counts as not shown.
    auto shown = [&] {
        QStringList keys;
        for (const char* key : {"D/Person/Name", "D/Person/Snils", "D/Organization/Name", "D/Organization/Inn"})
            if (QWidget* w = window->pages().control(window->elementOfKey(key), kElementMain); w && w->isVisible())
                keys << key;
        return keys;
    };
    // The window opens on the person block before any menu entry is used.
    EXPECT_EQ(shown(), (QStringList{"D/Person/Name", "D/Person/Snils"}));
    window->declarantMenus()->viewMenu()->actions()[1]->trigger();
    EXPECT_EQ(shown(), (QStringList{"D/Organization/Name", "D/Organization/Inn"}));
}

// A "Declarant03" page leaves out the fields of the fragments not chosen and
// shows the rest; with the empty list every field shows.
TEST(DeclarantViews, ADeclarant03PageLeavesOutTheFieldsOfOtherFragments) {
    SettingsWindowFixture fx;
    SettingsTemplateTexts texts;
    // A tab caption without digits: digits in a caption name the copy.
    texts.sectionKinds = templateRecord({"Declarant03", "Заявитель", "Заявитель", "1", "0", "0", "0"}, 7);
    const QStringList keys = {"D/Person/Name", "D/Person/Snils", "D/Organization/Name", "D/Organization/Inn", "D/Phone"};
    for (const QString& key : keys) texts.fields += fieldRecord({"Declarant03", key, key, "", "Текст", "1"});
    FakeOwner owner;
    QWidget ownerWindow;
    attachOwnerWindow(ownerWindow, owner);
    SettingsWindowOpening opening = requestOpening("Declarant03");
    opening.isOwner = owner.caption();
    auto window = fx.open(opening, texts);
    ASSERT_FALSE(window->unloaded());
    ASSERT_TRUE(window->settingsTemplate().bDeclarant03);
    window->resize(1000, 1400);  // room for every row
    // Starts from the empty list, so that every field is shown before the cases begin to narrow
    // the page.
    window->setDeclarantFragments({}, 0);
    auto shown = [&] {
        QStringList result;
        for (const QString& key : keys)
            if (QWidget* w = window->pages().control(window->elementOfKey(key), kElementMain); w && w->isVisible())
                result << key;
        return result;
    };
    struct Case {
        QStringList fragments;
        int selected;
        QStringList shown;
    };
    const QStringList person = {"Person", "Organization"};
    // The cases run in order on one window, so each also checks that fields hidden by the case
    // before come back, and the last returns to the full page. With "Person" and "Snils" and index
    // 1, "D/Person/Name" goes, but "D/Person/Snils" holds both fragments and stays because the
    // selected one is in it. The organisation keys name neither and stay as well.
    const std::vector<Case> cases = {
        {{}, 0, keys},
        {person, 0, {"D/Person/Name", "D/Person/Snils", "D/Phone"}},
        {person, 1, {"D/Organization/Name", "D/Organization/Inn", "D/Phone"}},
        {{"Snils"}, 0, keys},
        {{"Person", "Snils"}, 1, {"D/Person/Snils", "D/Organization/Name", "D/Organization/Inn", "D/Phone"}},
        {{}, 0, keys},
    };
    EXPECT_EQ(shown(), keys);
    for (const Case& c : cases) {
        window->setDeclarantFragments(c.fragments, c.selected);
        EXPECT_EQ(shown(), c.shown) << c.fragments.join(',').toStdString() << " / " << c.selected;
    }
}

}  // namespace
}  // namespace veredan::testing
