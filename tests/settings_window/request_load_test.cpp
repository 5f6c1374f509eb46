/*
 * Opens request windows through RequestWindowFixture and checks what the user sees after loading:
 * field texts, dates, tick marks, grid cells, the declarant menu, the modified mark and the
 * prompts. The saved request comes from a field or a table cell of the fake owner, or from the
 * settings for a remembered declarant, and has to be in place before the window opens. An empty
 * text means a new request, while a text that cannot be parsed still opens the window but reports
 * the damage.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDate>
#include <QMenu>
#include <QTemporaryDir>

#include "document/document_pages.h"
#include "document/element_numbers.h"
#include "platform/grid_model.h"
#include "platform/text_file.h"
#include "settings_window/settings_declarant_menus.h"
#include "settings_window/settings_value_storage.h"
#include "request_load_fixture.h"

namespace veredan::testing {
namespace {

// Taken once at program start, in the form in which the text fields show a date.
const QString kToday = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
// Compared as a whole with the text the prompts recorded, so a change in its wording has to be
// made here too.
const QString kDamaged = QStringLiteral(
    "Возникла ошибка при открытии: сведения электронного документа повреждены. Для корректной работы программы "
    "введите данные заново.");

// With no saved text the window fills in the entry date by itself and takes the declarant for a
// person, which is picture 44. Neither counts as a change by the user, so the window stays
// unmodified and nothing is asked.
TEST(RequestLoad, ANewDeclarantRequestGetsTodaysEntryDateAndAPersonDeclarant) {
    RequestWindowFixture r;
    const QString fields = requestField("Declarant", "Declarant/GKN1:IncomingDate", "Текст") +
                           requestField("Declarant", "Declarant/GKN1:Person/Name", "Текст");
    auto window = r.openOnField("Declarant", fields, QString());
    ASSERT_FALSE(window->unloaded());
    EXPECT_EQ(shownText(*window, "Declarant/GKN1:IncomingDate"), kToday);
    EXPECT_EQ(shownText(*window, "Declarant/GKN1:Person/Name"), QString());
    // Stops here if the menus are missing, since the next lines call through the pointer.
    ASSERT_NE(window->declarantMenus(), nullptr);
    EXPECT_EQ(window->declarantMenus()->kindPicture(), 44);
    EXPECT_TRUE(window->declarantMenus()->personDeclarant());
    EXPECT_FALSE(window->modified());
    EXPECT_TRUE(r.fx.prompts.asked.isEmpty());
}

// The remembered text goes through the same reading as a saved request: it fills the
// organisation's name and sets its kind, picture 45. The entry date, which the remembered text
// does not hold, is still today's. Unlike a blank new request, this window counts as modified
// although nobody typed anything, and its title shows the mark.
TEST(RequestLoad, ARememberedDeclarantFillsANewRequestAndMarksTheWindow) {
    RequestWindowFixture r;
    // Has to be stored before the window is opened, as the settings are consulted during loading.
    r.fx.settings.setValue(kSettingsSection, QStringLiteral("МПЗаявительСведXML"),
                           QStringLiteral("<Declarant><GKN1:Organization><Name>ООО Ромашка</Name></GKN1:Organization>"
                                          "</Declarant>"));
    const QString fields = requestField("Declarant", "Declarant/GKN1:IncomingDate", "Текст") +
                           requestField("Declarant", "Declarant/GKN1:Organization/Name", "Текст");
    auto window = r.openOnField("Declarant", fields, QString());
    EXPECT_EQ(shownText(*window, "Declarant/GKN1:Organization/Name"), QStringLiteral("ООО Ромашка"));
    EXPECT_EQ(shownText(*window, "Declarant/GKN1:IncomingDate"), kToday);
    EXPECT_EQ(window->declarantMenus()->kindPicture(), 45);
    EXPECT_TRUE(window->modified());
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" *")));
}

// A window on a copy (the copy buffer is never filled) or on a row of no grid
// gets no text from the owner and opens as a new request.
TEST(RequestLoad, NoOwnerTextOpensANewRequest) {
    struct Case {
        const char* name;
        // Goes to itsCopy of the opening. Together with gridElement, which goes to kMain, it is
        // all that differs between the cases.
        bool itsCopy;
        int gridElement;
    };
    const std::vector<Case> cases = {{"a copy", true, 1}, {"a row of no grid", false, 5}, {"the row", false, 1}};
    for (const Case& c : cases) {
        RequestWindowFixture r;
        // The request sits in the owner's cell in all three cases, so a field that stays empty
        // shows that the text was not fetched, not that it was missing.
        r.owner.tableGrid().setTextMatrix(
            1, 4, "<Declarant><GKN1:Organization><Name>ООО</Name></GKN1:Organization></Declarant>");
        SettingsWindowOpening opening = requestOpening("Declarant");
        opening.isOwner = r.owner.caption();
        opening.itsCopy = c.itsCopy;
        opening.rowMain = 1;
        opening.kMain = c.gridElement;
        opening.qMain = 1;
        auto window = r.open(opening, "Declarant",
                             requestField("Declarant", "Declarant/GKN1:IncomingDate", "Текст") +
                                 requestField("Declarant", "Declarant/GKN1:Organization/Name", "Текст"));
        ASSERT_FALSE(window->unloaded()) << c.name;
        // The text is expected just for the last case. There the entry date stays empty, because a
        // saved request without a date is shown as it is; today's date is a default for new
        // requests alone.
        const bool read = !c.itsCopy && c.gridElement == 1;
        EXPECT_EQ(shownText(*window, "Declarant/GKN1:Organization/Name"), read ? "ООО" : "") << c.name;
        EXPECT_EQ(shownText(*window, "Declarant/GKN1:IncomingDate"), read ? "" : kToday) << c.name;
        EXPECT_EQ(window->declarantMenus()->kindPicture(), read ? 45 : 44) << c.name;
    }
}

// Pictures run from 44 in the order person, organisation, governance, foreign organisation, so
// picture minus 44 is also the index of the ticked menu entry. In "Declarant03" an organisation is
// chosen before governance when both are present, and a document that names no kind falls back to
// the person, 44.
TEST(RequestLoad, TheDeclarantKindOfTheDocumentTicksItsMenuEntry) {
    struct Case {
        const char* kind;
        const char* xml;
        int picture;
    };
    const std::vector<Case> cases = {
        {"Declarant", "<Declarant><GKN1:Person><N>a</N></GKN1:Person></Declarant>", 44},
        {"Declarant", "<Declarant><GKN1:Organization><N>a</N></GKN1:Organization></Declarant>", 45},
        {"Declarant03", "<Declarant><GKN1:Governance><N>a</N></GKN1:Governance></Declarant>", 46},
        {"Declarant03", "<Declarant><GKN1:ForeignOrganization><N>a</N></GKN1:ForeignOrganization></Declarant>", 47},
        {"Declarant03", "<Declarant><GKN1:Organization/><GKN1:Governance/></Declarant>", 45},
        {"Declarant03", "<Declarant><Other/></Declarant>", 44},
    };
    for (const Case& c : cases) {
        RequestWindowFixture r;
        auto window =
            r.openOnField(c.kind, requestField(c.kind, "Declarant/GKN1:Person/N", "Текст"), QString::fromUtf8(c.xml));
        ASSERT_NE(window->declarantMenus(), nullptr) << c.xml;
        EXPECT_EQ(window->declarantMenus()->kindPicture(), c.picture) << c.xml;
        const QList<QAction*> entries = window->declarantMenus()->kindMenu()->actions();
        // Goes over all entries, so a second tick left standing beside the right one would fail as
        // well.
        for (int i = 0; i < entries.size(); ++i)
            EXPECT_EQ(entries[i]->isChecked(), i == c.picture - 44) << c.xml << " entry " << i;
        EXPECT_FALSE(window->modified()) << c.xml;
    }
}

// One document feeds a field of each control kind. The key with two alternatives shows the first,
// "Акт", though Copy holds another text. The saved password is not shown; its field stays empty
// and says so with a placeholder. An element missing from the document leaves its field empty
// rather than damaged, and the whole loading neither asks anything nor marks the window as
// modified.
TEST(RequestLoad, FieldsAreFilledByTheirControlKind) {
    RequestWindowFixture r;
    const QString k = QStringLiteral("Document");
    QString fields = requestField(k, "Document/Name&Document/Copy", "Текст") +
                     requestField(k, "Document/@Number", "Текст") + requestField(k, "Document/Issued", "ТекстДата") +
                     requestField(k, "Document/Signed", "Дата") + requestField(k, "Document/Empty", "Дата") +
                     requestField(k, "Document/Kind", "Комбо", "", "dKind") +
                     requestField(k, "Document/KindLocked", "Комбо", "1", "dKind") +
                     requestField(k, "Document/Doc2:Struct", "Исправить", "", "Struct") +
                     requestField(k, "Document/Secret", "Пароль") + requestField(k, "Document/Zon2:Zone", "Текст") +
                     requestField(k, "Document/Missing", "Текст");
    // The first four values tick a box and the last three do not, and the check at the end relies
    // on this split at index 4. "Да" works in either case shown, while "True" with a capital does
    // not.
    const QStringList ticks = {"1", "true", "Да", "ДА", "True", "0", "Нет"};
    QString xml = QStringLiteral(
        "<Document Number=\"7\"><Name>Акт</Name><Copy>Копия</Copy><Issued>2015-03-01</Issued>"
        "<Signed>05.03.2012</Signed><Empty/><Kind>01</Kind><KindLocked>01</KindLocked>"
        "<Doc2:Struct><Doc2:Name>часть</Doc2:Name></Doc2:Struct><Secret>открыто</Secret><Zon1:Zone>зона</Zon1:Zone>");
    // Adds one field and one element for each value. The first arg() fills both %1 places with the
    // index, the second puts the value at %2, which gives "<Tick0>1</Tick0>" for the first.
    for (int i = 0; i < ticks.size(); ++i) {
        fields += requestField(k, QStringLiteral("Document/Tick%1").arg(i), "ГалочкаДа");
        xml += QStringLiteral("<Tick%1>%2</Tick%1>").arg(i).arg(ticks[i]);
    }
    xml += QStringLiteral("</Document>");
    auto window = r.openOnField(k, fields, xml);
    ASSERT_FALSE(window->unloaded());
    const SettingsWindow& w = *window;
    EXPECT_EQ(shownText(w, "Document/Name&Document/Copy"), QStringLiteral("Акт"));
    EXPECT_EQ(shownText(w, "Document/@Number"), QStringLiteral("7"));
    EXPECT_EQ(shownText(w, "Document/Issued"), QStringLiteral("01.03.2015"));
    EXPECT_EQ(w.pages().fieldDate(w.elementOfKey("Document/Signed")), QDate(2012, 3, 5));
    // An empty date element gives today's date, whereas Signed keeps its own 5 March 2012 although
    // it is not written in ISO form.
    EXPECT_EQ(w.pages().fieldDate(w.elementOfKey("Document/Empty")), QDate::currentDate());
    EXPECT_TRUE(shownText(w, "Document/Kind").contains(QStringLiteral("Договор")));
    EXPECT_EQ(shownText(w, "Document/KindLocked"), QStringLiteral("01"));
    EXPECT_EQ(shownText(w, "Document/Doc2:Struct"),
              QStringLiteral("<Doc2:Struct><Doc2:Name>часть</Doc2:Name></Doc2:Struct>"));
    EXPECT_EQ(shownText(w, "Document/Secret"), QString());
    EXPECT_EQ(qobject_cast<QLineEdit*>(w.pages().control(w.elementOfKey("Document/Secret"), kElementMain))
                  ->placeholderText(),
              kPasswordPlaceholderText);
    // The document says Zon1 and the key says Zon2; the reader treats the older prefix as the
    // newer one.
    EXPECT_EQ(shownText(w, "Document/Zon2:Zone"), QStringLiteral("зона"));
    EXPECT_EQ(shownText(w, "Document/Missing"), QString());
    // A long value shows its beginning: the caret is at the start.
    auto* name = qobject_cast<QLineEdit*>(w.pages().control(w.elementOfKey("Document/Name&Document/Copy"), kElementMain));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->cursorPosition(), 0);
    auto* kind = qobject_cast<QComboBox*>(w.pages().control(w.elementOfKey("Document/Kind"), kElementMain));
    ASSERT_NE(kind, nullptr);
    // A combo box has a line edit only when it is editable, so the caret is checked just in that
    // case.
    if (kind->lineEdit()) {
        EXPECT_EQ(kind->lineEdit()->cursorPosition(), 0);
    }
    for (int i = 0; i < ticks.size(); ++i)
        EXPECT_EQ(w.pages().fieldChecked(w.elementOfKey(QStringLiteral("Document/Tick%1").arg(i))), i < 4)
            << ticks[i].toStdString();
    EXPECT_FALSE(w.modified());
    EXPECT_TRUE(r.fx.prompts.asked.isEmpty());
    // Also keeps a picture of the loaded window for viewing; the check fails if it cannot be
    // saved.
    EXPECT_TRUE(window->grab().save(artifactPath(QStringLiteral("request_document_loaded.png"))));
}

// Grid row 0 and column 0 are not data, so the first Row element is read from cell (1, 1). The
// second Row has no Date, and its cell stays empty instead of taking the date of the row after it.
TEST(RequestLoad, ATableReadsItsRowsIntoTheGrid) {
    RequestWindowFixture r;
    const QString k = QStringLiteral("Document");
    const QString fields = requestField(k, "Document/Rows", "Таблица");
    QString columns;
    // The Date column alone gets kind "30", which is what turns 2015-03-01 into 01.03.2015. Both
    // keys begin with Rows, the last step of the table's own key.
    for (const char* key : {"Rows/Row/Name", "Rows/Row/Date"})
        columns +=
            columnRecord({k, "Document/Rows", key, key, "1000", QString::fromUtf8(key).endsWith("Date") ? "30" : ""});
    auto window = r.openOnField(k, fields,
                                "<Document><Rows><Row><Name>a</Name><Date>2015-03-01</Date></Row><Row><Name>b</Name>"
                                "</Row><Row><Name>c</Name><Date>2020-01-02</Date></Row></Rows></Document>",
                                columns);
    GridModel* grid = window->pages().grid(window->elementOfKey("Document/Rows"));
    ASSERT_NE(grid, nullptr);
    // Row 0 and three data rows are needed for the reads below; more rows would be accepted.
    ASSERT_GE(grid->rows(), 4);
    EXPECT_EQ(grid->textMatrix(1, 1), QStringLiteral("a"));
    EXPECT_EQ(grid->textMatrix(1, 2), QStringLiteral("01.03.2015"));
    EXPECT_EQ(grid->textMatrix(2, 1), QStringLiteral("b"));
    EXPECT_EQ(grid->textMatrix(2, 2), QString());
    EXPECT_EQ(grid->textMatrix(3, 1), QStringLiteral("c"));
    EXPECT_EQ(grid->textMatrix(3, 2), QStringLiteral("02.01.2020"));
}

// A "Document" request on a row of the owner's table: the printed-document
// fields come from the row's structured columns, the request from its last cell.
TEST(RequestLoad, PrintedValuesComeFromTheOwnersRowAndSurviveADamagedRequest) {
    struct Case {
        const char* request;
        // Whether the damage message is expected. An empty request is not damage, it opens without
        // a prompt.
        bool damaged;
        const char* name;
    };
    const std::vector<Case> cases = {
        // XML reads a CR LF line break as one LF.
        {"<Document><Name>Акт<ENTER>приёмки</Name></Document>", false, "Акт\nприёмки"},
        {"<Document><Name>Акт</Document>", true, ""},
        {"не XML", true, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        RequestWindowFixture r;
        // The same <ENTER> mark ends up differently on the two paths: from this structured column
        // it is shown as CR LF, while inside the request the XML parser reduces it to a single LF.
        r.owner.tableGrid().setTextMatrix(1, 2, QStringLiteral("Свидетельство<ENTER>№1"));
        r.owner.tableGrid().setTextMatrix(1, 4, QString::fromUtf8(c.request));
        SettingsWindowOpening opening = requestOpening("Document");
        opening.isOwner = r.owner.caption();
        opening.rowMain = 1;
        opening.kMain = 1;
        opening.qMain = 1;
        // The template lists one field, yet the two NotXML_ fields are checked below, so the
        // window supplies them for a request of this kind.
        auto window = r.open(opening, "Document", requestField("Document", "Document/Name", "Текст"));
        ASSERT_FALSE(window->unloaded()) << c.request;
        EXPECT_EQ(shownText(*window, "NotXML_Документ"), QStringLiteral("Свидетельство\r\n№1")) << c.request;
        // The test does not set this text; it is what the fake owner's third column already holds.
        EXPECT_EQ(shownText(*window, "NotXML_Адрес"), QStringLiteral("r1c3")) << c.request;
        EXPECT_EQ(shownText(*window, "Document/Name"), QString::fromUtf8(c.name)) << c.request;
        // Exactly one message for a damaged request and none otherwise. The printed fields above
        // are filled in both situations.
        EXPECT_EQ(r.fx.prompts.asked, c.damaged ? QStringList{kDamaged} : QStringList{}) << c.request;
    }
}

// The entity names a real file with known content, and two readers are tried on it: a plain text
// field, and a structured field that shows the XML of the whole element. What is shown in its
// place is left open.
TEST(RequestLoad, ADoctypeNamingALocalFileNeverShowsItsContent) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString secret = dir.filePath("secret.txt");
    // Stops if the file could not be written, because the test would then pass without showing
    // anything.
    ASSERT_TRUE(writeFileBytes(secret, QByteArrayLiteral("TOP-SECRET")).ok);
    const QString xml = QStringLiteral(
                            "<!DOCTYPE Document [<!ENTITY s SYSTEM \"file://%1\">]>"
                            "<Document><Name>&s;</Name><Part>&s;</Part></Document>")
                            .arg(secret);
    RequestWindowFixture r;
    auto window = r.openOnField("Document",
                                requestField("Document", "Document/Name", "Текст") +
                                    requestField("Document", "Document", "Исправить", "", "Struct"),
                                xml);
    for (const char* key : {"Document/Name", "Document"})
        EXPECT_FALSE(shownText(*window, key).contains(QStringLiteral("TOP-SECRET"))) << key;
}

}  // namespace
}  // namespace veredan::testing
