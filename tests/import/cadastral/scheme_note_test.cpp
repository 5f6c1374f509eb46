// The note on the scheme of a territory's cadastral plan.

#include "import/cadastral/scheme_note.h"

#include <gtest/gtest.h>

#include "legacy_fakes.h"

namespace veredan::testing {
namespace {

// The note is the name, a line break and the authors joined with ", ". Blank entries and a lone
// dash count as not filled in, and the rest is trimmed: " A " with "B", "-" and " C " gives
// "A\r\nB, C". The line break depends on the name alone.
TEST(SchemeNote, NameAndAuthors) {
    struct Case {
        const char* name;
        QString field;
        QStringList authors;
        QString note;
    };
    const Case cases[] = {
        {"name, a line break, authors joined", " A ", {"B", "-", " C "}, "A\r\nB, C"},
        {"a dash for the name", "-", {"B", "C"}, "B, C"},
        {"no author: the line break stays", "A", {"", "-", "  "}, "A\r\n"},
        {"one author alone", "", {"B"}, "B"},
        {"an author ending in a comma keeps it", "", {"B,"}, "B,"},
        {"nothing at all", "", {}, ""},
    };
    for (const Case& c : cases) {
        FakeImportHost host(DefinitionWithKeys({{QStringLiteral("ТЛНомер"), QStringLiteral("СхКПТНаимXML")},
                                                {QStringLiteral("ЧЛинии"), QStringLiteral("СхемаКПТАвтор")}}));
        const int copy = 2;
        host.texts.insert(host.element(QStringLiteral("СхКПТНаимXML"), copy), c.field);
        GridModel& grid = host.addGrid(QStringLiteral("СхемаКПТАвтор"), 3, copy);
        // The authors start at row 1, so three authors need four rows.
        grid.setRows(int(c.authors.size()) + 1);
        for (int row = 0; row < c.authors.size(); ++row) grid.setTextMatrix(row + 1, 1, c.authors[row]);
        // Another copy's fields are not read.
        host.texts.insert(host.element(QStringLiteral("СхКПТНаимXML"), 1), QStringLiteral("other"));
        // The second argument is an offset, not the copy number: copy 2 is passed as 1000.
        EXPECT_EQ(СхКПТНаимФункция(host, (copy - 1) * 1000), c.note) << c.name;
    }
}

// Text under other keys is not picked up: without the two scheme fields in the definition the note
// is empty.
TEST(SchemeNote, TheBuiltInDefinitionGivesNothing) {
    FakeImportHost host;
    host.texts.insert(host.element(QStringLiteral("ТЛНомер")), QStringLiteral("A"));
    host.addGrid(QStringLiteral("ЧЛинии")).setTextMatrix(1, 1, QStringLiteral("B"));
    EXPECT_EQ(СхКПТНаимФункция(host, 0), QString());
}

}  // namespace
}  // namespace veredan::testing
