/*
 * Checks how a line picked from a popup list reaches a page field, how the auto-save interval is
 * read from text, and how a list file is topped up. appendChosenLine is tried on plain strings
 * first; appendPopupItem then does the same on a field of a PagesFixture, so its result follows
 * the same line-break rule. The file test works on a real file in a TempHome.
 */
#include <gtest/gtest.h>

#include "document/element_numbers.h"
#include "document/pages_fixture.h"
#include "editing/popup_lists.h"
#include "platform/text_file.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

TEST(PopupLists, ChosenLineGoesOnANewLineAfterAFieldWithText) {
    const QString chosen = QStringLiteral("Под водными объектами;");
    const struct {
        QString field;
        QString expected;
    } cases[] = {
        {QString(), chosen},
        {QStringLiteral("   "), QStringLiteral("   ") + chosen},
        {QStringLiteral("Для дачного строительства;"), QStringLiteral("Для дачного строительства;\r\n") + chosen},
        {QStringLiteral(" а "), QStringLiteral(" а \r\n") + chosen},
        {QStringLiteral("\r\n"), QStringLiteral("\r\n\r\n") + chosen},  // only blanks count as empty
    };
    // A field of blanks keeps them and gets the line straight after; any other text, even a lone
    // line break, first gets "\r\n".
    for (const auto& c : cases) EXPECT_EQ(appendChosenLine(c.field, chosen), c.expected) << c.field.toStdString();
}

// The index counts from 0, so 1 picks "Второй;" and 2 is already past the two lines. The second
// append finds text in the field, hence the line break between the repeats.
TEST(PopupLists, ItemIsAppendedToTheFieldTwiceIfChosenTwice) {
    PagesFixture f;
    const int element = elementNumber(1, f.field(QStringLiteral("ИНФОснВидыРазрИспЗУ")));
    const QStringList lines{QStringLiteral("Первый;"), QStringLiteral("Второй;")};
    appendPopupItem(*f.pages, element, lines, 1);
    appendPopupItem(*f.pages, element, lines, 1);
    appendPopupItem(*f.pages, element, lines, 2);   // past the list: nothing
    appendPopupItem(*f.pages, element, {}, 0);      // a list nothing fills: nothing
    appendPopupItem(*f.pages, kNoElement, lines, 0);
    EXPECT_EQ(f.pages->fieldText(element), QStringLiteral("Второй;\r\nВторой;"));
}

// The number is read from the front of the text and kept within 0 to 60. Halves go to the even
// minute: 2.5 gives 2, 3.5 gives 4.
TEST(PopupLists, AutoSaveMinutes) {
    const struct {
        QString text;
        int minutes;
    } cases[] = {{"", 0}, {"15", 15}, {"90", 60}, {"2.5", 2}, {"3.5", 4}, {"2,5", 2},
                 {"-5", 0}, {"10 минут", 10}, {" 7", 7}, {"abc", 0}, {"1e9", 60}};
    for (const auto& c : cases) EXPECT_EQ(autoSaveMinutes(c.text), c.minutes) << c.text.toStdString();

    PagesFixture f;
    EXPECT_EQ(СколькоМинут(*f.pages), 0);
    ASSERT_TRUE(f.pages->setFieldText(elementNumber(1, f.field(QStringLiteral("МПАвтоФайл"))), "3.5"));
    EXPECT_EQ(СколькоМинут(*f.pages), 4);
}

TEST(PopupLists, ListFileGetsTheMissingItems) {
    TempHome home;
    const QString path = home.file(QStringLiteral("список.txt"));
    RecordingStatusSink status;
    заполнитьList(path, {QStringLiteral("a")}, status);  // no file: nothing
    EXPECT_FALSE(QFile::exists(path));

    ASSERT_TRUE(writeTextFile(path, {QStringLiteral("улица Ленина, 5")}).ok);
    // "Ленина" is not added because an existing line contains it, though no line equals it. "Мира"
    // is given twice and written once.
    заполнитьList(path, {QStringLiteral("Ленина"), QStringLiteral("Мира"), QStringLiteral("Мира"), QString()}, status);
    const TextFileRead read = readTextFile(path);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.lines, (QStringList{QStringLiteral("улица Ленина, 5"), QStringLiteral("Мира"), QString()}));
    EXPECT_TRUE(status.texts().isEmpty());
}

}  // namespace
}  // namespace veredan::testing
