/*
 * Checks the findings that checkTableRules reports for a grid of text cells, comparing whole
 * messages in their order. A ClientsTable holds the grid, the classifier lists and the rule input,
 * which points at the other two. A test fills rows with setRow, adjusts the rules through input,
 * then calls messages(), which runs the check on the state at that moment. One table can so pass
 * through several states, later steps building on what earlier ones left in the grid.
 */
#include <gtest/gtest.h>

#include "document/document_definition.h"
#include "platform/grid_model.h"
#include "settings_window/settings_table_rules.h"

namespace veredan {
namespace {

const QString kHead = QStringLiteral("Некорректно заполнена таблица \"Клиенты\" на вкладке \"Заявитель(2)\". В строке ");

// A clients table: organisation kind (a list), name (required, at most 10
// characters), date, INN (10 digits), OGRN (13 digits), country.
struct ClientsTable {
    // Parallel lists: values with the same index form one classifier row, so index 1 gives dOrg,
    // code 4, "Иностранная организация". A new row needs a value in each of the four.
    DocumentDefinition classifiers;
    GridModel grid{2, 7};
    TableRuleInput input;

    ClientsTable() {
        classifiers.sDictionaryNames = {"dOrg", "dOrg"};
        classifiers.sDictionaryCodes = {"1", "4"};
        classifiers.sDictionaryTexts = {"Российская организация", "Иностранная организация"};
        classifiers.sDictionaryFlags = {"0", "0"};
        input.caption = QStringLiteral("Клиенты");
        input.tabName = QStringLiteral("Заявитель(2)");
        // The input refers to members of this same object, so a copied ClientsTable would still
        // check the source's grid. The tests use it in place.
        input.grid = &grid;
        input.classifiers = &classifiers;
        // Entry i describes grid column i + 1: columns[3], the INN, is grid column 4. The values
        // are key, caption, kind, length rule, classifier and required flag.
        input.columns = {
            {"Clients/Organization/Kind", "Вид", "10", "", "dOrg", ""},
            {"Clients/Organization/Name", "Наименование", "", "10", "", "1"},
            {"Clients/Organization/Date", "Дата", "30", "", "", ""},
            {"Clients/Organization/INN", "ИНН", "", "10", "", ""},
            {"Clients/Organization/OGRN", "ОГРН", "", "13", "", ""},
            {"Clients/Organization/Country", "Страна", "", "", "", ""},
        };
    }
    // One row whose cells are the texts from column 1 on.
    void setRow(int row, const QStringList& cells) {
        // The grid grows but does not shrink, and cells beyond the given list keep their text; a
        // later test relies on this to change column 1 alone.
        if (grid.rows() <= row) grid.setRows(row + 1);
        for (int c = 0; c < cells.size(); ++c) grid.setTextMatrix(row, c + 1, cells[c]);
    }
    QStringList messages() const {
        QStringList texts;
        for (const FieldFinding& f : checkTableRules(input)) {
            EXPECT_FALSE(f.warning);
            texts << f.message;
        }
        return texts;
    }
};

// Breaks no rule: the name has 7 characters, the INN 10 digits, the OGRN 13 with a leading 1, and
// the country is empty because the kind is the Russian one.
const QStringList kGoodRow = {"Российская организация", "Ромашка", "01.02.2003", "5902123456", "1025900000000", ""};

// One cell of a good row is replaced per case. "59 0212 3456" breaks two rules, being 12
// characters long and holding separators, hence its second ending. A 12-digit OGRN starting with 3
// is reported for its length alone, not for its first digit. The kind is accepted by code or by
// text, ignoring letter case and outer spaces.
TEST(SettingsTableRules, EachCellRuleNamesItsRowAndColumn) {
    const struct {
        int column;  // from 1
        const char* cell;
        const char* ending;  // "" no finding
        const char* secondEnding = "";
    } cases[] = {
        {2, "", "не заполнено обязательное поле \"Наименование\""},
        {2, "-", "не заполнено обязательное поле \"Наименование\""},
        {2, "ООО Ромашка", "в поле \"Наименование\" количество символов должно быть не более 10"},
        {1, "Частная", "в поле \"Вид\" введенное значение не соответствует ни одному из списка. Выберите значение из списка"},
        {1, " российская ОРГАНИЗАЦИЯ ", ""},
        {1, "1", ""},
        {3, "2003-02-01", "в поле \"Дата\" введенное значение не соответствует формату даты \"ДД.ММ.ГГГГ\""},
        {3, "31.02.2003", "в поле \"Дата\" введенное значение не соответствует формату даты \"ДД.ММ.ГГГГ\""},
        {3, "", ""},
        {4, "59 0212 3456", "в поле \"ИНН\" количество символов должно быть не более 10",
         "некорректно заполнено обязательное поле \"ИНН\". Введите 10 цифр без разделителей"},
        {4, "590212345", "некорректно заполнено обязательное поле \"ИНН\". Введите 10 цифр без разделителей"},
        {4, "", "некорректно заполнено обязательное поле \"ИНН\". Введите 10 цифр без разделителей"},
        {5, "3025900000000", "некорректно заполнено обязательное поле \"ОГРН\". Номер должен начинаться с цифры 1, 2 или 5"},
        {5, "5025900000000", ""},
        {5, "302590000000", "некорректно заполнено обязательное поле \"ОГРН\". Введите 13 цифр без разделителей"},
        {6, "Германия", "заполнено поле \"Страна\", при этом организация не является иностранной"},
    };
    for (const auto& c : cases) {
        ClientsTable t;
        QStringList row = kGoodRow;
        row[c.column - 1] = QString::fromUtf8(c.cell);
        t.setRow(1, kGoodRow);
        t.setRow(2, row);
        QStringList expected;
        for (const char* ending : {c.ending, c.secondEnding})
            if (*ending) expected << kHead + "2 " + QString::fromUtf8(ending);
        EXPECT_EQ(t.messages(), expected) << c.column << " " << c.cell << ": " << t.messages().join("|").toStdString();
    }
}

TEST(SettingsTableRules, ForeignOrganisationsNeedTheirCountry) {
    ClientsTable t;
    QStringList foreign = kGoodRow;
    foreign[0] = QStringLiteral("Иностранная организация");
    t.setRow(1, foreign);
    EXPECT_EQ(t.messages(), QStringList{kHead + QStringLiteral("1 не заполнено обязательное поле \"Страна\", страна "
                                                               "указывается обязательно для иностранных организаций")});
    t.setRow(1, {"4", "", "", "", "", "Германия"});
    t.input.columns[3].key.clear();  // no INN or OGRN rule for this row
    t.input.columns[4].key.clear();
    t.input.columns[1].requiredFlag.clear();
    EXPECT_TRUE(t.messages().isEmpty());
}

// Rows of dashes and empty texts count as empty, so the required name is not demanded in them; the
// table as a whole is reported once.
TEST(SettingsTableRules, EmptyTablesAndRows) {
    ClientsTable t;
    t.input.requiredFlag = QStringLiteral("1");
    t.setRow(1, {"-", "", "-", "", "", "-"});
    t.setRow(2, {"-", "-", "-", "-", "-", "-"});
    const QStringList onlyTheTable = {
        QStringLiteral("Не заполнена обязательная таблица \"Клиенты\" на вкладке \"Заявитель(2)\"")};
    EXPECT_EQ(t.messages(), onlyTheTable);
    t.input.requiredFlag = QStringLiteral("0");
    EXPECT_TRUE(t.messages().isEmpty());

    // Rows of dashes between filled rows are passed over; row numbers stay those of the grid.
    t.setRow(3, kGoodRow);
    t.grid.setTextMatrix(3, 2, QString());
    EXPECT_EQ(t.messages(), QStringList{kHead + QStringLiteral("3 не заполнено обязательное поле \"Наименование\"")});

    // A disabled grid, or none, is not checked.
    t.input.requiredFlag = QStringLiteral("1");
    // Row 3 still lacks its name, so a check that ran would report it. The empty lists therefore
    // come from the switch and the missing grid.
    t.input.enabled = false;
    EXPECT_TRUE(t.messages().isEmpty());
    t.input.enabled = true;
    t.input.grid = nullptr;
    EXPECT_TRUE(t.messages().isEmpty());
}

// The row breaks the list, name and date rules, yet a kind, length rule or flag that is no number
// leaves its rule switched off.
TEST(SettingsTableRules, TemplateValuesThatAreNoNumbersGiveNoFinding) {
    ClientsTable t;
    t.setRow(1, {"Частная", "", "2003", "", "", ""});
    for (TableColumnRule& column : t.input.columns) {
        column.kind = QStringLiteral("список");
        column.lengthRule = QStringLiteral("десять");
        column.requiredFlag = QStringLiteral("да");
    }
    t.input.columns[5].key.clear();
    EXPECT_TRUE(t.messages().isEmpty());
    // Kinds and flags compare as numbers.
    t.input.columns[0].kind = QStringLiteral(" 10.0");
    t.input.columns[1].requiredFlag = QStringLiteral("1.0");
    // " 10.0" equals 10, so "Частная" is looked up in the list and not found; "1.0" equals 1, so
    // the empty name is reported.
    EXPECT_EQ(t.messages().size(), 2);
}

TEST(SettingsTableRules, ColumnsWithoutADescriptionAreNotChecked) {
    ClientsTable t;
    t.grid.setCols(9);  // two more grid columns than the table describes
    QStringList row = kGoodRow;
    row << "лишнее" << "";
    t.setRow(1, row);
    EXPECT_TRUE(t.messages().isEmpty());
    // The list rule leaves the file-choice list alone.
    t.input.columns[0].classifier = QStringLiteral("dVibrat");
    // The other cells of row 1 keep their good texts, so a finding could come from the path alone.
    t.setRow(1, {"C:\\\\фото.jpg"});
    EXPECT_TRUE(t.messages().isEmpty());
}

}  // namespace
}  // namespace veredan
