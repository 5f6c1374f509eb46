/*
 * Checks the rules that turn one field's value into errors and warnings. Most tests start from
 * field(), an input that breaks no rule with ordinary text, change the properties one rule looks
 * at and compare what checkFieldRules returns, often through messages(). Facts about the rest of
 * the window, such as a ticked box or missing agent data, are plain members of the input, so no
 * window is opened here. The classifiers are passed by pointer and have to outlive the check. The
 * mask, e-mail and structure helpers are also tested directly.
 */
#include <gtest/gtest.h>

#include "document/document_definition.h"
#include "settings_window/settings_field_rules.h"
#include "settings_window/structured_field_form.h"

namespace veredan {
namespace {

// The caption and tab name set here appear in the expected messages of the tests, so a change to
// them has to be made there too.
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

// Warnings get the suffix " [W]", so a warning cannot match a text that is expected as an error.
QStringList messages(const FieldRuleInput& f) {
    QStringList texts;
    for (const FieldFinding& finding : checkFieldRules(f)) texts << finding.message + (finding.warning ? " [W]" : "");
    return texts;
}

TEST(SettingsFieldRules, WholeNumbers) {
    // Up to 15 digits pass and 16 fail. A minus is allowed except before a lone zero, while a
    // plus, leading zeros, spaces and fractions are refused. An empty value passes, because the
    // number rule does not make a field required.
    const struct { const char* value; bool passes; } cases[] = {
        {"17", true},    {"-3", true},   {"0", true},     {"123456789012345", true}, {"", true},
        {"017", false},  {"17.0", false}, {"+17", false}, {"1 7", false},  {"12,5", false},
        {"abc", false},  {"-0", false},  {"1234567890123456", false},
    };
    for (const auto& c : cases) {
        FieldRuleInput f = field(QString::fromUtf8(c.value));
        // This format is what makes the field a whole number; the other properties stay those of a
        // plain text field.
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
    // A lone "-" counts as not filled in, so a required field rejects it like an empty one.
    FieldRuleInput required = field(QStringLiteral("-"));
    required.requiredFlag = QStringLiteral("1");
    EXPECT_EQ(messages(required),
              QStringList{QStringLiteral("Не заполнено обязательное поле \"Поле\" на вкладке \"Настройки\"")});

    FieldRuleInput agent = field(QString());
    agent.requestKind = QStringLiteral("Declarant");
    agent.key = QStringLiteral("Declarant/Agent/Name");
    agent.requiredFlag = QStringLiteral("1");
    // With no agent at all the required agent fields are excused. When there is agent data, the
    // same empty name is an error.
    agent.noAgentData = true;
    EXPECT_TRUE(messages(agent).isEmpty());
    agent.noAgentData = false;
    ASSERT_EQ(messages(agent).size(), 1);
    EXPECT_TRUE(messages(agent)[0].endsWith(QStringLiteral("данное поле обязательно заполняется")));

    FieldRuleInput exact = field(QStringLiteral("12345"));
    // The trailing "=" asks for exactly this length: five characters fail and four pass. Without
    // it the number is the upper limit.
    exact.lengthRule = QStringLiteral("4=");
    EXPECT_EQ(messages(exact), QStringList{QStringLiteral("Некорректно заполнено поле \"Поле\" на вкладке \"Настройки\". "
                                                          "Количество символов в строке должно быть равно 4")});
    exact.value = QStringLiteral("1234");
    EXPECT_TRUE(messages(exact).isEmpty());

    FieldRuleInput most = field(QStringLiteral("12345"));
    most.lengthRule = QStringLiteral("4");
    // value(0) is an empty string when nothing was found, so a missing message fails the check
    // instead of reading outside the list.
    EXPECT_TRUE(messages(most).value(0).endsWith(QStringLiteral("должно быть не более 4")));
    most.lengthRule = QStringLiteral("4x");  // neither rule
    EXPECT_TRUE(messages(most).isEmpty());

    FieldRuleInput date = field(QStringLiteral("2015"));
    date.controlKind = QStringLiteral("ТекстДата");
    EXPECT_TRUE(messages(date).value(0).endsWith(QStringLiteral("формату даты \"ДД.ММ.ГГГГ\""))) << messages(date).join("|").toStdString();
    date.value = QStringLiteral("01.03.2015");  // the date form, checked above with "2015"
    EXPECT_TRUE(messages(date).isEmpty());

    // The extension is compared without regard to case, so "scan.PDF" passes.
    FieldRuleInput pdf = field(QStringLiteral("scan.PDF"));
    pdf.browseMode = QStringLiteral("pdf");
    EXPECT_TRUE(messages(pdf).isEmpty());
    pdf.value = QStringLiteral("scan.jpg");
    EXPECT_EQ(messages(pdf).size(), 1);
}

TEST(SettingsFieldRules, SnilsForms) {
    // The key decides the form. Person fields want the mask with two hyphens and a space before
    // the last two digits, so "123-456-789-01" fails, while the group field wants eleven bare
    // digits and refuses the mask. An empty value is a warning for Person2 and nothing for the
    // group field.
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
        // The first finding can be read just when the table expects one.
        if (c.findings) {
            EXPECT_EQ(found[0].warning, c.warning) << c.key;
        }
    }
}

TEST(SettingsFieldRules, MaskAndEmailForms) {
    EXPECT_TRUE(IsSnilsMask(QStringLiteral("123-456-789 01")));
    // Each string breaks the mask in one way: a digit short, a space for a hyphen, a letter, a
    // digit too many.
    for (const char* bad : {"123-456-789 0", "123 456-789 01", "12a-456-789 01", "123-456-789 012"})
        EXPECT_FALSE(IsSnilsMask(QString::fromUtf8(bad))) << bad;
    EXPECT_TRUE(IsEmailForm(QStringLiteral("a@b.ru")));
    // Nothing is required between the "@" and the dot, so this short form passes.
    EXPECT_TRUE(IsEmailForm(QStringLiteral("a@.r")));
    // These lack a part before or after the "@", have two of them or none, have no dot after it,
    // or end with the dot.
    for (const char* bad : {"@b.ru", "a@", "a@b@c.ru", "a.b@ru", "a@b.", "ab.ru"})
        EXPECT_FALSE(IsEmailForm(QString::fromUtf8(bad))) << bad;
}

// Two classifiers: document kinds (codes of two groups) and kinds of XML texts.
DocumentDefinition twoClassifiers() {
    // The lists are parallel: one index across all of them is one classifier row, so they must
    // keep the same length. Index 2, for example, is code 558101 with the text "Схема" in
    // dAllDocuments.
    DocumentDefinition d;
    d.sDictionaryNames = {"dAllDocuments", "dAllDocuments", "dAllDocuments", "dXML", "dXML"};
    d.sDictionaryCodes = {"008001", "008002", "558101", "1", "2"};
    d.sDictionaryTexts = {"Паспорт", "Свидетельство", "Схема", "План", "Файл"};
    d.sDictionaryFlags = {"0", "0", "0", "0", "0"};
    return d;
}

const QString kWrongList = QStringLiteral(
    "Некорректно заполнено поле \"Поле\" на вкладке \"Настройки\". Введенное значение не соответствует ни одному из "
    "списка. Выберите значение из списка");

TEST(SettingsFieldRules, ListValuesAndRecommendedDocumentKinds) {
    const DocumentDefinition classifiers = twoClassifiers();
    // A value may be a code, a text, or both as "code - text" or "text (code)", with case and
    // outer spaces ignored. The filters are beginnings of codes: "Схема" has code 558101, which
    // does not begin with "0080", so it draws the warning, while "Паспорт" with 008001 does not.
    const struct {
        const char* value;
        const char* filter;
        const char* expected;  // "" none, "E" the list error, "W" the recommendation warning
    } cases[] = {
        {"008001 - Паспорт", "", ""},   {"Паспорт (008001)", "", ""}, {"008001", "", ""},
        {"  паспорт ", "", ""},         {"ПАСПОРТ (008001)", "", ""}, {"Паспорт!", "", "E"},
        {"008003", "", "E"},            {"-", "", ""},                {"Паспорт", "0080", ""},
        {"Схема", "0080", "W"},         {"558101", "5581", ""},       {"Нет такого", "0080", "E"},
        {"Схема", "", ""},
    };
    for (const auto& c : cases) {
        FieldRuleInput f = field(QString::fromUtf8(c.value));
        f.controlKind = QStringLiteral("Комбо");
        f.classifier = QStringLiteral("dAllDocuments");
        f.classifiers = &classifiers;
        f.documentsFilter = QString::fromUtf8(c.filter);
        const QList<FieldFinding> found = checkFieldRules(f);
        const QString expected = QString::fromUtf8(c.expected);
        if (expected.isEmpty()) {
            EXPECT_TRUE(found.isEmpty()) << c.value << " " << c.filter;
        } else {
            // One finding exactly: an unknown value under a filter raises the list error without
            // the recommendation warning on top.
            ASSERT_EQ(found.size(), 1) << c.value << " " << c.filter;
            EXPECT_EQ(found[0].warning, expected == "W") << c.value;
            if (expected == "E") {
                EXPECT_EQ(found[0].message, kWrongList);
            } else {
                EXPECT_EQ(found[0].message,
                          QStringLiteral("Возможно, некорректно заполнено поле \"Поле\" на вкладке \"Настройки\". "
                                         "Введенное значение не соответствует рекомендациям, указанным в Описании к "
                                         "XML-схеме. Чтобы включить фильтрацию списка согласно рекомендациям, в "
                                         "разделе \"Содержание\" установите галочку \"Фильтровать классификатор "
                                         "\"Документы\" согласно Описанию к XML-схеме\""));
            }
        }
    }

    // The filter concerns only the documents classifier; a text field is no list.
    FieldRuleInput other = field(QStringLiteral("План"));
    // "План" has code 1, which does not begin with "0080", yet it passes because the filter is not
    // applied to this classifier.
    other.controlKind = QStringLiteral("Комбо");
    other.classifier = QStringLiteral("dXML");
    other.classifiers = &classifiers;
    other.documentsFilter = QStringLiteral("0080");
    EXPECT_TRUE(messages(other).isEmpty());
    other.controlKind = QStringLiteral("Текст");
    other.value = QStringLiteral("Нет такого");
    EXPECT_TRUE(messages(other).isEmpty());
    // Without classifier rows no text has a code.
    other.controlKind = QStringLiteral("Комбо");
    other.classifiers = nullptr;
    EXPECT_EQ(messages(other).size(), 1);
}

TEST(SettingsFieldRules, OneValueRaisesEveryRuleItBreaksInRuleOrder) {
    const DocumentDefinition classifiers = twoClassifiers();
    // "Паспорт!" has eight characters against a limit of five, is no pdf name and matches no
    // classifier row, so it breaks three rules at once.
    FieldRuleInput f = field(QStringLiteral("Паспорт!"));
    f.controlKind = QStringLiteral("Комбо");
    f.classifier = QStringLiteral("dAllDocuments");
    f.classifiers = &classifiers;
    f.lengthRule = QStringLiteral("5");
    f.browseMode = QStringLiteral("pdf");
    const QStringList found = messages(f);
    // Stops here on a wrong count, as the lines below read three entries by index.
    ASSERT_EQ(found.size(), 3) << found.join("|").toStdString();
    // The order is part of the contract: file format, then length, then list.
    EXPECT_TRUE(found[0].endsWith(QStringLiteral("формату pdf")));
    EXPECT_TRUE(found[1].endsWith(QStringLiteral("должно быть не более 5")));
    EXPECT_EQ(found[2], kWrongList);
}

TEST(SettingsFieldRules, RequiredFlagsAreReadAsNumbers) {
    // The flag is read as a number, so spaces, a leading zero or a zero fraction still mean 1.
    // Text that is not wholly a number, such as "1x", leaves the field optional.
    const struct { const char* flag; bool required; } cases[] = {
        {"1", true}, {" 1 ", true}, {"1.0", true}, {"01", true}, {"0", false}, {"", false}, {"да", false}, {"1x", false},
    };
    for (const auto& c : cases) {
        FieldRuleInput f = field(QString());
        f.requiredFlag = QString::fromUtf8(c.flag);
        EXPECT_EQ(messages(f).size(), c.required ? 1 : 0) << c.flag;
    }
}

TEST(SettingsFieldRules, ZoneRequestsNeedNoAttachedFileWhenTheirXmlTextSaysSo) {
    const QString required = QStringLiteral("Не заполнено обязательное поле \"Поле\" на вкладке \"Настройки\"");
    // The excuse needs three things together: the Document request kind, one of the two exact keys
    // and the flag. Each raised row lacks one of them and gets the ordinary required error.
    const struct { const char* kind; const char* key; bool notNeeded; bool raised; } cases[] = {
        {"Document", "Document/ZoneToGKN/DocI3:AppliedFile/@Name", true, false},
        {"Document", "Document/ZoneToGKN/DocI3:AppliedFile/@Kind", true, false},
        {"Document", "Document/ZoneToGKN/DocI3:AppliedFile/@Name", false, true},
        {"Document", "Document/ZoneToGKN/DocI3:AppliedFile/@Other", true, true},
        {"Document", "document/zonetogkn/doci3:appliedfile/@name", true, true},  // keys compare exactly
        {"Declarant", "Document/ZoneToGKN/DocI3:AppliedFile/@Name", true, true},  // not a rule of declarants
    };
    for (const auto& c : cases) {
        FieldRuleInput f = field(QString());
        f.requestKind = QString::fromUtf8(c.kind);
        f.key = QString::fromUtf8(c.key);
        f.requiredFlag = QStringLiteral("1");
        f.attachedFileNotNeeded = c.notNeeded;
        EXPECT_EQ(messages(f), c.raised ? QStringList{required} : QStringList{}) << c.kind << " " << c.key;
    }
}

TEST(SettingsFieldRules, PlotAndZoneDataFollowTheirCheckBox) {
    // The common beginning ends with a full stop and a space, after which each rule adds its own
    // explanation.
    const QString head = QStringLiteral("Не заполнено обязательное поле \"Поле\" на вкладке \"Настройки\". ");
    const QString plot = head + QStringLiteral(
        "Данное поле является обязательным при заполнении сведений о земельном участке. При необходимости снимите "
        "галочку \"Сведения об участке\"");
    const QString zone = head + QStringLiteral(
        "Данное поле является обязательным при заполнении сведений о территориальной зоне. При необходимости "
        "установите галочку \"Сведения об участке\"");
    // The two groups follow the box in opposite ways: the utilization field is needed while it is
    // ticked, the zone fields while it is not. As with required fields, "-" counts as empty. The
    // field's own flag is not needed for this, as the rows with "" and "0" show.
    const struct {
        const char* key;
        std::optional<bool> ticked;
        const char* value;
        const char* required;
        QString expected;
    } cases[] = {
        {"NewParcel/Utilization/@ByDoc", true, "", "", plot},
        {"NewParcel/Utilization/@ByDoc", true, "-", "0", plot},
        {"NewParcel/Utilization/@ByDoc", false, "", "", QString()},
        {"NewParcel/Utilization/@ByDoc", true, "по документу", "", QString()},
        {"NewParcel/Utilization/@ByDoc", std::nullopt, "", "", QString()},  // no check box: nothing to follow
        {"NewParcel/TerritorialZone/AccountNumber", false, "", "", zone},
        {"NewParcel/TerritorialZone/NameZone", false, "", "", zone},
        {"NewParcel/TerritorialZone/NameZone", true, "", "", QString()},
        {"NewParcel/TerritorialZone/NameZone", false, "Ж-1", "", QString()},
    };
    for (const auto& c : cases) {
        FieldRuleInput f = field(QString::fromUtf8(c.value));
        f.key = QString::fromUtf8(c.key);
        f.requiredFlag = QString::fromUtf8(c.required);
        f.parcelDataTicked = c.ticked;
        // The messages quote this caption, so it has to match the one in the expected texts.
        f.parcelCheckBoxCaption = QStringLiteral("Сведения об участке");
        EXPECT_EQ(messages(f), c.expected.isEmpty() ? QStringList{} : QStringList{c.expected}) << c.key << c.value;
    }

    // A required field raises the plain required error only.
    FieldRuleInput required = field(QString());
    required.key = QStringLiteral("NewParcel/Utilization/@ByDoc");
    required.requiredFlag = QStringLiteral("1");
    required.parcelDataTicked = true;
    // Dropping the last two characters of the shared beginning, the full stop and the space,
    // leaves precisely the plain required message.
    EXPECT_EQ(messages(required), QStringList{head.chopped(2)});
}

TEST(SettingsFieldRules, DocumentQuantitiesAreCheckedOnTheirLastField) {
    const QString message = QStringLiteral(
        "Некорректно заполнен подраздел \"! Количество представленных документов\" на вкладке \"Настройки\". "
        "Необходимо заполнить хотя бы одно из полей \"Количество документов\", \"Количество листов\", \"Количество "
        "копий\" и/или \"Количество листов в копии\"");
    FieldRuleInput f = field(QString());
    // The error concerns four fields together. Tying it to this one key reports it once instead of
    // once for each empty field.
    f.key = QStringLiteral("Applied_Document/Quantity/@Copy_Sheet");
    f.noDocumentQuantity = true;
    EXPECT_EQ(messages(f), QStringList{message});
    f.noDocumentQuantity = false;
    EXPECT_TRUE(messages(f).isEmpty());
    // The same missing quantities on another field of the group raise nothing.
    f.key = QStringLiteral("Applied_Document/Quantity/@Copy");
    f.noDocumentQuantity = true;
    EXPECT_TRUE(messages(f).isEmpty());
}

TEST(SettingsFieldRules, StructuredValuesKeepTheRootOfTheirKind) {
    // The kind fixes the root element, with case respected: Document for DocumentD, Location for
    // "Адрес", Address for "Адрес05". Schema prefixes such as Doc1 and adrInp4 pass without a
    // declaration, whereas Foo needs its own xmlns. Unclosed <ENTER> marks are tolerated inside a
    // value. The wrapper row checks that a value cannot close an element placed around it and open
    // another.
    const struct { const char* kind; const char* value; bool passes; } cases[] = {
        {"DocumentD", "<Document><Name>x</Name></Document>", true},
        {"DocumentD", "<Location><City>x</City></Location>", false},
        {"DocumentD", "<Document><Name>x</Document>", false},
        {"DocumentD", "Просто текст", false},
        {"DocumentSimple", "<?xml version=\"1.0\" encoding=\"windows-1251\"?><Document/>", true},
        {"DocumentD03", "<Doc1:Document><Doc1:Name>Акт</Doc1:Name></Doc1:Document>", true},  // a schema prefix
        {"DocumentD", "<Foo:Document/>", false},                                  // a prefix nobody declares
        {"DocumentD", "<Foo:Document xmlns:Foo=\"urn:foo\"/>", true},
        {"DocumentD", "<Document><Name Foo:a=\"1\"/></Document>", false},
        {"DocumentD", "<Document/><Document/>", false},                           // two roots
        {"DocumentD", "<Document/>tail", false},
        {"DocumentD", "<![CDATA[x]]><Document/>", false},
        {"DocumentD", "<Document/></wrapper><wrapper>", false},
        {"DocumentD", " <!-- примечание --> <Document/>\r\n", true},
        {"DocumentP", "<Document><ENTER><Name>x</Name><ENTER></Document>", true},
        {"Адрес", "<Location><adrInp4:Region>59</adrInp4:Region></Location>", true},
        {"Адрес01", "<Address/>", false},
        {"Адрес05", "<Address/>", true},
        {"Owner", "<Owner/>", true},
        {"Owner", "<owner/>", false},
    };
    for (const auto& c : cases) {
        FieldRuleInput f = field(QString::fromUtf8(c.value));
        // Both this control kind and a classifier naming the structure are needed for the rule to
        // apply.
        f.controlKind = QStringLiteral("Исправить");
        f.classifier = QString::fromUtf8(c.kind);
        const QStringList found = messages(f);
        if (c.passes) {
            EXPECT_TRUE(found.isEmpty()) << c.kind << " " << c.value;
        } else {
            EXPECT_EQ(found, QStringList{QStringLiteral("Некорректно заполнено поле \"Поле\" на вкладке \"Настройки\". "
                                                        "Нарушена структура поля. Нажмите кноку \"Заполнить\" и "
                                                        "введите данные заново")})
                << c.kind << " " << c.value << ": " << found.join("|").toStdString();
        }
    }

    // Only a structured field with a kind is checked.
    FieldRuleInput text = field(QStringLiteral("<broken"));
    // Broken markup without a structure kind passes here, and below a kind on an ordinary text
    // control changes nothing either.
    text.controlKind = QStringLiteral("Исправить");
    EXPECT_TRUE(messages(text).isEmpty());
    text.controlKind = QStringLiteral("Текст");
    text.classifier = QStringLiteral("DocumentD");
    EXPECT_TRUE(messages(text).isEmpty());
}

TEST(SettingsFieldRules, DeepStructuredValuesAreCheckedWithoutRecursion) {
    // 200000 nested elements would be likely to exhaust the stack of a check that calls itself for
    // each level.
    QString deep;
    for (int i = 0; i < 200000; ++i) deep += QStringLiteral("<a>");
    for (int i = 0; i < 200000; ++i) deep += QStringLiteral("</a>");
    EXPECT_TRUE(isStructureOfKind(deep, QStringLiteral("a")));
    // replace() changes the string in place, so the valid form is checked first. "<a></a>" occurs
    // just once, where the opening tags meet the closing ones, so the undeclared prefix lands at
    // the deepest level and proves that the check reaches it.
    EXPECT_FALSE(isStructureOfKind(deep.replace(QStringLiteral("<a></a>"), QStringLiteral("<a><x:b/></a>")),
                                   QStringLiteral("a")));
}

}  // namespace
}  // namespace veredan
