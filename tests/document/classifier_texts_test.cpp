/*
 * Checks how a classifier code is turned into the text shown for it. A small definition is filled
 * by hand, and the table of cases looks up a code in a named classifier and compares the result; a
 * failed lookup reads as an empty text.
 */
#include <gtest/gtest.h>

#include "document/dictionary_lookup.h"
#include "document/document_definition.h"

namespace veredan {
namespace {

// Entries of three classifiers; "dTwice" holds one text twice.
DocumentDefinition classifiers() {
    DocumentDefinition d;
    const QList<QStringList> rows = {
        {"dAllDocuments", "558101", "Паспорт", "0"}, {"dKind", "01", "Жилое", "1"},
        {"dKind", "02", "Нежилое", "x"},             {"dTwice", "A", "Одно", "0"},
        {"dTwice", "B", "Одно", "0"},
    };
    // The four lists are parallel: one index is one entry, so a row must append to all of them.
    for (const QStringList& r : rows) {
        d.sDictionaryNames << r[0];
        d.sDictionaryCodes << r[1];
        d.sDictionaryTexts << r[2];
        d.sDictionaryFlags << r[3];
    }
    return d;
}

TEST(ClassifierTexts, ACodeShowsInTheFormItsListShows) {
    const DocumentDefinition d = classifiers();
    struct Case {
        QString code, classifier, expected;
    };
    // Blanks around the code and the name are ignored: " 01 " in " dKind " finds 01, whose flag 1
    // puts the code first.
    const QList<Case> cases = {
        {"558101", "dAllDocuments", "Паспорт (558101)"},
        {" 01 ", " dKind ", "01 - Жилое"},
        {"02", "dKind", "Нежилое"},  // a flag that is no number is not 1
        {"03", "dKind", ""},
        {"01", "dNone", ""},
        {"01", "dkind", ""},  // names compare in their letter case
    };
    for (const Case& c : cases) EXPECT_EQ(ClassifierTextOfCode(d, c.code, c.classifier), c.expected) << c.code.toStdString();
    EXPECT_EQ(ClassifierTextOfCode(DocumentDefinition{}, "01", "dKind"), "");
}

}  // namespace
}  // namespace veredan
