#include <gtest/gtest.h>

#include "settings_window/settings_field_rules.h"

namespace veredan {
namespace {

FieldRuleInput field(const QString& value) {
    FieldRuleInput f;
    f.requestKind = QStringLiteral("Настройки");
    f.key = QStringLiteral("Key");
    f.caption = QStringLiteral("Поле");
    f.tabName = QStringLiteral("Настройки");
    f.controlKind = QStringLiteral("Текст");
    f.value = value;
    return f;
}

QStringList messages(const FieldRuleInput& f) {
    QStringList texts;
    for (const FieldFinding& finding : checkFieldRules(f)) texts << finding.message + (finding.warning ? " [W]" : "");
    return texts;
}

TEST(SettingsFieldRules, WholeNumbers) {
    const struct { const char* value; bool passes; } cases[] = {
        {"17", true},    {"-3", true},   {"0", true},     {"123456789012345", true}, {"", true},
        {"017", false},  {"17.0", false}, {"+17", false}, {"1 7", false},  {"12,5", false},
        {"abc", false},  {"-0", false},  {"1234567890123456", false},
    };
    for (const auto& c : cases) {
        FieldRuleInput f = field(QString::fromUtf8(c.value));
        f.numberFormat = QStringLiteral("-2");
        const QStringList found = messages(f);
        if (c.passes) {
            EXPECT_TRUE(found.isEmpty()) << c.value;
        } else {
            EXPECT_EQ(found, QStringList{QStringLiteral("Некорректно заполнено обязательное поле \"Поле\" на вкладке "
                                                        "\"Настройки\". Введите целое число")})
                << c.value;
        }
    }
}

TEST(SettingsFieldRules, RequiredLengthDateAndPdf) {
    FieldRuleInput required = field(QStringLiteral("-"));
    required.requiredFlag = QStringLiteral("1");
    EXPECT_EQ(messages(required),
              QStringList{QStringLiteral("Не заполнено обязательное поле \"Поле\" на вкладке \"Настройки\"")});

    FieldRuleInput agent = field(QString());
    agent.requestKind = QStringLiteral("Declarant");
    agent.key = QStringLiteral("Declarant/Agent/Name");
    agent.requiredFlag = QStringLiteral("1");
    agent.noAgentData = true;
    EXPECT_TRUE(messages(agent).isEmpty());
    agent.noAgentData = false;
    ASSERT_EQ(messages(agent).size(), 1);
    EXPECT_TRUE(messages(agent)[0].endsWith(QStringLiteral("данное поле обязательно заполняется")));

    FieldRuleInput exact = field(QStringLiteral("12345"));
    exact.lengthRule = QStringLiteral("4=");
    EXPECT_EQ(messages(exact), QStringList{QStringLiteral("Некорректно заполнено поле \"Поле\" на вкладке \"Настройки\". "
                                                          "Количество символов в строке должно быть равно 4")});
    exact.value = QStringLiteral("1234");
    EXPECT_TRUE(messages(exact).isEmpty());

    FieldRuleInput most = field(QStringLiteral("12345"));
    most.lengthRule = QStringLiteral("4");
    EXPECT_TRUE(messages(most).value(0).endsWith(QStringLiteral("должно быть не более 4")));
    most.lengthRule = QStringLiteral("4x");  // neither rule
    EXPECT_TRUE(messages(most).isEmpty());

    FieldRuleInput date = field(QStringLiteral("2015"));
    date.controlKind = QStringLiteral("ТекстДата");
    EXPECT_TRUE(messages(date).value(0).endsWith(QStringLiteral("формату даты \"ДД.ММ.ГГГГ\""))) << messages(date).join("|").toStdString();
    date.value = QStringLiteral("01.03.2015");  // the date form, checked above with "2015"
    EXPECT_TRUE(messages(date).isEmpty());

    FieldRuleInput pdf = field(QStringLiteral("scan.PDF"));
    pdf.browseMode = QStringLiteral("pdf");
    EXPECT_TRUE(messages(pdf).isEmpty());
    pdf.value = QStringLiteral("scan.jpg");
    EXPECT_EQ(messages(pdf).size(), 1);
}

TEST(SettingsFieldRules, SnilsForms) {
    const struct { const char* key; const char* value; int findings; bool warning; } cases[] = {
        {"Declarant/Person/SNILS", "123-456-789 01", 0, false},
        {"Declarant/Person/SNILS", "12345678901", 1, false},
        {"Owner/PersonO/SNILS", "123-456-789-01", 1, false},
        {"GroupSnils/SNILS", "12345678901", 0, false},
        {"GroupSnils/SNILS", "123-456-789 01", 1, false},
        {"Agent/Person2:SNILS", "1234567890", 1, false},
        {"Agent/Person2:SNILS", "", 1, true},
        {"GroupSnils/SNILS", "", 0, false},
    };
    for (const auto& c : cases) {
        FieldRuleInput f = field(QString::fromUtf8(c.value));
        f.key = QString::fromUtf8(c.key);
        const QList<FieldFinding> found = checkFieldRules(f);
        ASSERT_EQ(found.size(), c.findings) << c.key << " " << c.value;
        if (c.findings) {
            EXPECT_EQ(found[0].warning, c.warning) << c.key;
        }
    }
}

TEST(SettingsFieldRules, MaskAndEmailForms) {
    EXPECT_TRUE(IsSnilsMask(QStringLiteral("123-456-789 01")));
    for (const char* bad : {"123-456-789 0", "123 456-789 01", "12a-456-789 01", "123-456-789 012"})
        EXPECT_FALSE(IsSnilsMask(QString::fromUtf8(bad))) << bad;
    EXPECT_TRUE(IsEmailForm(QStringLiteral("a@b.ru")));
    EXPECT_TRUE(IsEmailForm(QStringLiteral("a@.r")));
    for (const char* bad : {"@b.ru", "a@", "a@b@c.ru", "a.b@ru", "a@b.", "ab.ru"})
        EXPECT_FALSE(IsEmailForm(QString::fromUtf8(bad))) << bad;
}

}  // namespace
}  // namespace veredan
