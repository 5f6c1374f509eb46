#include <gtest/gtest.h>

#include <QString>

#include "common/folded_text_set.h"

namespace veredan {
namespace {

// The set takes two texts as one exactly when the case-ignoring comparison
// does, for Latin and Cyrillic letters, letters whose folded form is another
// script's, surrogate pairs and look-alike letters of two scripts.
TEST(FoldedTextSet, TextsAreOneExactlyWhenTheCaseIgnoringComparisonSaysSo) {
    const QString texts[] = {
        "",
        "н1",
        "Н1",
        "H1",  // Latin H
        "зу12",
        "ЗУ12",
        "зу12 ",
        "Ёлка",
        "ёЛКА",
        "k",
        QString(QChar(0x212A)),                      // KELVIN SIGN, folds to k
        QString::fromUcs4(U"\U00010400"),            // a capital letter beyond 16 bits
        QString::fromUcs4(U"\U00010428"),            // its small letter
        QString::fromUcs4(U"\U00010401"),
        "ß",
        "SS",
    };
    for (const QString& stored : texts) {
        FoldedTextSet set;
        set.insert(stored);
        for (const QString& sought : texts) {
            SCOPED_TRACE(testing::Message() << stored.toStdString() << " / " << sought.toStdString());
            EXPECT_EQ(set.contains(sought), stored.compare(sought, Qt::CaseInsensitive) == 0);
        }
    }
}

TEST(FoldedTextSet, ManyTextsStayFoundAsTheTableGrows) {
    FoldedTextSet set(4);  // sized for a few, so it grows several times
    for (int i = 0; i < 5000; ++i) {
        set.insert(QStringLiteral("н%1").arg(i));
        set.insert(QStringLiteral("Н%1").arg(i));  // the same text, case ignored
    }
    EXPECT_EQ(set.size(), 5000u);
    for (int i = 0; i < 5000; ++i) {
        ASSERT_TRUE(set.contains(QStringLiteral("Н%1").arg(i))) << i;
        ASSERT_FALSE(set.contains(QStringLiteral("н%1а").arg(i))) << i;
    }
    EXPECT_FALSE(set.contains(QStringLiteral("н5000")));
}

}  // namespace
}  // namespace veredan
