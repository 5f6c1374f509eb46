#include <gtest/gtest.h>

#include "common/mixed_scripts.h"

namespace veredan {
namespace {

TEST(MixedScripts, LatinLookalikesInCyrillicWordsAreFoundAndSpeltInCyrillic) {
    struct Case {
        QString text;
        QStringList mixed;
        QString mended;
    };
    const Case cases[] = {
        {"Cубъект Российской Федерации", {"Cубъект"}, "Субъект Российской Федерации"},
        {"Нoмер кадастрового квартала", {"Нoмер"}, "Номер кадастрового квартала"},
        // Whole Latin words stay: coordinates, formats, keys of other programs.
        {"X, м", {}, "X, м"},
        {"Y, м и формат pdf", {}, "Y, м и формат pdf"},
        // A mixed word with a Latin letter that has no look-alike is found but kept.
        {"МПДокументыPDF", {"МПДокументыPDF"}, "МПДокументыPDF"},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mixedScriptWords(c.text), c.mixed) << c.text.toStdString();
        EXPECT_EQ(withCyrillicLookalikes(c.text), c.mended) << c.text.toStdString();
    }
}

}  // namespace
}  // namespace veredan
