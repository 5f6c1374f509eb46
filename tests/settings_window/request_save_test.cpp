/*
 * Runs the save command of a request window and checks what it leaves behind. A test opens the
 * window over an owner, fills the generated printed fields by number and the request's own fields
 * by key, and queues the answers to the questions it expects. After the save it looks at the
 * status or the result, the questions asked, and the owner's row or fields, where the printed
 * values and the document end up. Answers and a cipher failure have to be set before the save, and
 * every case builds a new window so that nothing carries over.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>

#include "request_window_fixture.h"
#include "settings_window/password_field.h"
#include "support/user_input.h"
#include "settings_window/settings_declarant_menus.h"

namespace veredan::testing {
namespace {

const QString kSaved = QStringLiteral("Сохранено успешно.");
const QString kNotSaved = QStringLiteral("Сохранение не выполнено.");
// What the owner's row holds before a save: two printed values and the document. A stopped save
// must leave exactly these three.
const QString kUnchanged[] = {"было 1", "было 2", kOldRequest};

const QString kAskPrinted =
    QStringLiteral("Не заполнено обязательное поле для печатного документа \"Характеристика\". Продолжить сохранение?");
const QString kAskNoElectronic =
    QStringLiteral("Не заполнены сведения для электронного документа. Продолжить сохранение?");
const QString kRefuseNoElectronic = QStringLiteral(
    "Не удалось сохранить документ, так как не заполнены сведения для электронного документа.");
// Only the beginnings of these two questions are fixed here, so the table test compares with
// startsWith and leaves the details to the golden protocols.
const QString kErrorsQuestionStart = QStringLiteral("При сохранении в введенных данных обнаружены критические ошибки");
const QString kWarningsQuestionStart = QStringLiteral("При сохранении в введенных данных сформированы предупреждения");

// A file that cannot be opened gives a text with its name, such as "<no request_save_errors.txt>",
// so the failed comparison shows which one is absent instead of an empty string.
QString golden(const QString& name) {
    QFile file(QStringLiteral(VEREDAN_FIXTURES_DIR "/settings_window/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<no %1>").arg(name);
}

// The request's own fields after the generated printed ones: a required
// name, a note and a table of document fragments.
QStringList requestFields(const QString& kind) {
    return {fieldRecord({kind, kind + "/Name", "Наименование", "", "Текст", "1", "", "", "", "1"}),
            fieldRecord({kind, kind + "/Note", "Примечание", "", "Текст", "1"}),
            fieldRecord({kind, kind + "/Docs", "Документы", "", "Таблица", "3"})};
}
QStringList requestColumns(const QString& kind) {
    // The table is keyed "/Docs" but its column lies under "/Doc", and the column's path is what
    // shapes the document: a row is written as a Doc element holding XMLTextNode.
    return {columnRecord({kind, kind + "/Docs", kind + "/Doc/XMLTextNode", "Документ", "1000", "", "", "",
                          "NotXML_Документ"})};
}

struct SaveCase {
    const char* name;
    QString kind;
    QStringList printed;  // the two printed fields
    QString nameValue;
    QString noteValue = {};
    QString fragment = {};
    bool settingsOwner = false;
    // Given out to the questions in order. A refusal is listed in asked but needs no answer here.
    QList<Answer> answers = {};
    QStringList asked = {};  // the questions' beginnings, in order
    // Also decides the expected result: the save must return true exactly when this equals kSaved,
    // so any other wording counts as a stopped save.
    QString status = QStringLiteral("Сохранено успешно.");
    // An empty list differs from three empty strings: the first expects the old row, the second a
    // row that the save has cleared.
    QStringList ownerRow = {};  // empty: unchanged
    QString protocol = {};      // the golden protocol shown; empty: none shown
};

// For Encumbrance the first printed field is checked against the Name element. "часть 1" against
// "часть 2" raises a warning, while "  часть 1 " against "часть 1  " does not, because surrounding
// blanks are ignored, and both are stored without them.
TEST(RequestSave, ThePageGoesIntoTheOwnersRowOnlyWhenTheChecksLetIt) {
    const QString encumbrance = "Encumbrance";
    const QString document = "Document";
    // OK does not mean the same in every question. When the electronic part is missing, OK goes on
    // with the save and Cancel stops it; when warnings were found, OK stops the save and Cancel
    // goes on. Swapping the two answers in a case would therefore turn its outcome round.
    const SaveCase cases[] = {
        {"nothing filled: no question, the row emptied", encumbrance, {"", ""}, "", {}, {}, false, {}, {}, kSaved,
         {"", "", ""}},
        {"printed only, OK: printed values written, no document", encumbrance, {"часть 1", "вид"}, "", {}, {}, false,
         {Answer::Ok}, {kAskNoElectronic}, kSaved, {"часть 1", "вид", ""}},
        {"printed only, Cancel", encumbrance, {"часть 1", "вид"}, "", {}, {}, false, {Answer::Cancel},
         {kAskNoElectronic}, kNotSaved},
        {"printed only for a settings-window owner: refused", encumbrance, {"часть 1", "вид"}, "", {}, {}, true, {},
         {kRefuseNoElectronic}, kNotSaved},
        {"electronic only: asked once, the first printed field tells the owner", document, {"", ""}, "имя", {}, {},
         false, {Answer::Yes}, {kAskPrinted}, kSaved,
         {"добавлены сведения", "", "<Document><Name>имя</Name></Document>"}},
        {"an empty printed field and No", document, {"", "вид"}, "имя", {}, {}, false, {Answer::No}, {kAskPrinted},
         kNotSaved},
        {"printed and electronic disagree, OK stops", encumbrance, {"часть 1", "вид"}, "часть 2", {}, {}, false,
         {Answer::Ok}, {kWarningsQuestionStart}, "Сохранение отменено.Сформированы предупреждения.", {},
         "request_save_encumbrance_warning.txt"},
        {"printed and electronic disagree, Cancel goes on", encumbrance, {"часть 1", "вид"}, "часть 2", {}, {}, false,
         {Answer::Cancel}, {kWarningsQuestionStart}, kSaved,
         {"часть 1", "вид", "<Encumbrance><Name>часть 2</Name></Encumbrance>"},
         "request_save_encumbrance_warning.txt"},
        {"surrounding blanks are no difference", encumbrance, {"  часть 1 ", "вид"}, "часть 1  ", {}, {}, false, {},
         {}, kSaved, {"часть 1", "вид", "<Encumbrance><Name>часть 1</Name></Encumbrance>"}},
        {"a required field left empty stops the save", encumbrance, {"часть 1", "вид"}, "", "примечание", {}, false,
         {Answer::Ok}, {kErrorsQuestionStart}, "Сохранение не выполнено. Обнаружены ошибки.", {},
         "request_save_errors.txt"},
        {"an unparsable fragment is written empty after a warning", encumbrance, {"часть 1", "вид"}, "часть 1", {},
         "<Address><Region>77</Address>", false, {Answer::Cancel}, {kWarningsQuestionStart}, kSaved,
         {"часть 1", "вид", "<Encumbrance><Name>часть 1</Name><Doc><XMLTextNode/></Doc></Encumbrance>"},
         "request_save_fragment_warning.txt"},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        RequestWindow w(c.kind, requestFields(c.kind), requestColumns(c.kind), {}, true, 2, c.settingsOwner);
        ASSERT_FALSE(w.window->unloaded());
        // The printed fields are generated, not listed in requestFields, so they are reached by
        // their number on the page; the others are reached by key.
        w.pages().setFieldText(elementNumber(1, 1), c.printed[0]);
        w.pages().setFieldText(elementNumber(1, 2), c.printed[1]);
        w.setText(c.kind + "/Name", c.nameValue);
        w.setText(c.kind + "/Note", c.noteValue);
        if (!c.fragment.isEmpty()) w.setRows(c.kind + "/Docs", {{c.fragment}});
        w.fx.prompts.answers = c.answers;
        const bool saved = w.window->SaveSettingsCommand(false);
        EXPECT_EQ(saved, c.status == kSaved);
        EXPECT_EQ(w.status(), c.status);
        // The counts must agree before the loop below indexes both lists. The questions are
        // printed on failure, since an unexpected one is the likeliest thing to look for.
        ASSERT_EQ(w.fx.prompts.asked.size(), c.asked.size()) << w.fx.prompts.asked.join("\n").toStdString();
        for (int i = 0; i < c.asked.size(); ++i) EXPECT_TRUE(w.fx.prompts.asked[i].startsWith(c.asked[i]));
        const QStringList unchanged(std::begin(kUnchanged), std::end(kUnchanged));
        EXPECT_EQ(w.owner.row(), c.ownerRow.isEmpty() ? unchanged : c.ownerRow);
        if (c.protocol.isEmpty()) {
            EXPECT_TRUE(w.shownProtocols.isEmpty());
        } else {
            ASSERT_EQ(w.shownProtocols.size(), 1);
            EXPECT_EQ(w.shownProtocols[0], golden(c.protocol));
        }
        // A save that went through leaves the window unmodified; a stopped one keeps it modified.
        EXPECT_EQ(w.window->modified(), !saved);
    }
}

// These kinds leave the first two cells of the owner's row alone even on success and put only the
// document into the third. That the request is filled in is told through a separate owner field.
TEST(RequestSave, RealtyAndStatementRequestsMarkTheOwnersField) {
    const QString folderQuestion = QStringLiteral(
        "Поле \"Папка\" заполнено. В этом случае сформируется заявление о представлении дополнительных документов на "
        "кадастровый учет. Продолжить сохранение?");
    struct Case {
        const char* name;
        QString kind;
        QString folder;
        QList<Answer> answers;
        QString status;
        QStringList row;  // the owner's row after the save
        QString mark;     // the owner's table field (kMain) after the save; "-" untouched
    } cases[] = {
        {"the additional-documents folder and No: the save ends, saying so", "Requests_GZK_Realty", "папка",
         {Answer::No}, "Сохранение не выполнено.", {"было 1", "было 2", kOldRequest}, "-"},
        {"the folder and Yes", "Requests_GZK_Realty", "папка", {Answer::Yes}, "Сохранено успешно.",
         {"было 1", "было 2",
          "<Requests_GZK_Realty><Name>имя</Name><ReqRegFolder>папка</ReqRegFolder></Requests_GZK_Realty>"},
         "заявление заполнено"},
        {"a statement needs no printed field", "StatementGKN", "", {}, "Сохранено успешно.",
         {"было 1", "было 2", "<StatementGKN><Name>имя</Name></StatementGKN>"}, "заявление заполнено"},
        {"an empty statement empties the owner's row and mark", "StatementGKN", "", {}, "Сохранено успешно.",
         {"было 1", "было 2", ""}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name selects the input here: a name containing "empty" leaves the Name field
        // blank. Renaming a case can therefore change what it tests.
        const bool empty = QString(c.name).contains("empty");
        RequestWindow w(c.kind,
                        {fieldRecord({c.kind, c.kind + "/Name", "Имя", "", "Текст", "1"}),
                         fieldRecord({c.kind, c.kind + "/ReqRegFolder", "Папка", "", "Текст", "1"})},
                        {}, {}, true);
        w.setText(c.kind + "/Name", empty ? "" : "имя");
        w.setText(c.kind + "/ReqRegFolder", c.folder);
        w.fx.prompts.answers = c.answers;
        w.window->SaveSettingsCommand(false);
        EXPECT_EQ(w.status(), c.status);
        EXPECT_EQ(w.fx.prompts.asked, c.folder.isEmpty() ? QStringList() : QStringList{folderQuestion});
        EXPECT_EQ(w.owner.row(), c.row);
        // The "-" default appears only when the save wrote nothing to the field, which keeps an
        // untouched mark apart from one set to an empty string.
        EXPECT_EQ(w.owner.fields.value(1, "-"), c.mark);
    }
}

TEST(RequestSave, ADeclarantOfASettingsWindowOwnerNamesItsKindThere) {
    for (const bool filled : {true, false}) {
        SCOPED_TRACE(filled);
        RequestWindow w("Declarant", {fieldRecord({"Declarant", "Declarant/GKN1:Person/Name", "Имя", "", "Текст", "1"})},
                        {}, {}, true, 2, true);
        ASSERT_NE(w.window->declarantMenus(), nullptr);
        w.setText("Declarant/GKN1:Person/Name", filled ? "Иванов" : "");
        EXPECT_TRUE(w.window->SaveSettingsCommand(false));
        // The owner gets the kind in words beside the document in its row. With no name filled in,
        // both are expected empty, and the save still succeeds.
        EXPECT_EQ(w.owner.fields.value(1), filled ? "Физическое лицо" : "");
        EXPECT_EQ(w.owner.row()[2],
                  filled ? "<Declarant><GKN1:Person><Name>Иванов</Name></GKN1:Person></Declarant>" : "");
    }
}

TEST(RequestSave, WithoutARowThePrintedValueAndTheDocumentGoIntoOwnerFields) {
    // The -1 means the owner has no current row. The printed value and the document then go to two
    // separate owner fields, and the table row has to stay as it was.
    RequestWindow w("Document", requestFields("Document"), requestColumns("Document"), {}, true, -1);
    // Confirms that the printed field was generated where expected, because the next step writes
    // to it by number and would otherwise fill some other field.
    ASSERT_EQ(w.window->settingsTemplate().definition.sFieldKeys.value(1), "NotXML_Поле");
    w.pages().setFieldText(elementNumber(1, 1), "печать");
    w.setText("Document/Name", "имя");
    EXPECT_TRUE(w.window->SaveSettingsCommand(false));
    EXPECT_EQ(w.owner.fields.value(0), "печать");  // kMain: the printed value
    EXPECT_EQ(w.owner.fields.value(2), "<Document><Name>имя</Name></Document>");  // qMain: the document
    EXPECT_EQ(w.owner.row(), QStringList({"было 1", "было 2", kOldRequest}));
}

TEST(RequestSave, APasswordThatCannotBeEncryptedEndsTheSaveWithAnError) {
    RequestWindow w("Document",
                    {fieldRecord({"Document", "Document/Name", "Имя", "", "Текст", "1"}),
                     fieldRecord({"Document", "Document/Key", "Ключ", "", "Пароль", "1"})},
                    {}, {}, true);
    // Both printed fields are filled so that the question about an empty one is not asked; the
    // single prompt counted below is then the encryption error.
    w.pages().setFieldText(elementNumber(1, 1), "печать");
    w.pages().setFieldText(elementNumber(1, 2), "вид");
    w.setText("Document/Name", "имя");
    w.setText("Document/Key", "секрет");
    w.cipher.fails = true;
    EXPECT_FALSE(w.window->SaveSettingsCommand(false));
    EXPECT_EQ(w.status(), "Сохранено с ошибками.");
    ASSERT_EQ(w.fx.prompts.asked.size(), 1);
    EXPECT_EQ(w.fx.prompts.asked[0], "При сохранении данных произошла ошибка: 1 Пароль не удалось зашифровать; пароль "
                                     "не записан в документ.");
    // The owner holds the new values without the password; the window stays modified.
    EXPECT_EQ(w.owner.row(), QStringList({"печать", "вид", "<Document><Name>имя</Name></Document>"}));
    EXPECT_TRUE(w.window->modified());
}

// A password field of a request document, loaded from the owner and used as
// the user does: clicked, typed into key by key (or not), saved. The document
// receives the record of exactly what was typed; a field only clicked keeps
// the record the owner held; the placeholder shows only over a held record.
TEST(RequestSave, APasswordFieldStoresWhatWasTypedAndAnUntouchedOneKeepsTheHeldRecord) {
    // Both typed passwords, "новый 1" and "Пароль123", are saved as the same record, so the
    // document alone cannot show which one was encrypted. The encrypted list, compared with the
    // secrets the cipher received, does that.
    struct Case {
        const char* name;
        QString held;  // the request document in the owner's row
        QString keys;
        QStringList encrypted;
        QString saved;
    } cases[] = {
        {"a record held, clicked and left", "<Document><Name>старое</Name><Key>c3RhcnQ=</Key></Document>", "", {},
         "<Document><Name>имя</Name><Key>c3RhcnQ=</Key></Document>"},
        {"a record held, a new one typed", "<Document><Name>старое</Name><Key>c3RhcnQ=</Key></Document>", "новый 1",
         {"новый 1"}, "<Document><Name>имя</Name><Key>AAE8Jv8=</Key></Document>"},
        {"none held, typed", "<Document><Name>старое</Name></Document>", "Пароль123", {"Пароль123"},
         "<Document><Name>имя</Name><Key>AAE8Jv8=</Key></Document>"},
        {"none held, clicked and left", "<Document><Name>старое</Name></Document>", "", {},
         "<Document><Name>имя</Name></Document>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RequestWindow w("Document",
                        {fieldRecord({"Document", "Document/Name", "Имя", "", "Текст", "1"}),
                         fieldRecord({"Document", "Document/Key", "Ключ", "", "Пароль", "1"})},
                        {}, {}, true);
        w.owner.table.setTextMatrix(2, 3, c.held);
        // The window was already open when the held document went into the row, so it has to load
        // its values again to see it.
        w.window->ReloadValues();
        auto* key = qobject_cast<QLineEdit*>(w.pages().control(w.element("Document/Key"), kElementMain));
        ASSERT_TRUE(key);
        // The field stays empty even over a held record; only the placeholder tells the user that
        // there is one.
        EXPECT_EQ(key->text(), QString());
        EXPECT_EQ(key->placeholderText(), c.held.contains("<Key>") ? kPasswordPlaceholderText : QString());

        // The user's click: the field takes the focus on the press.
        QApplication::setActiveWindow(w.window.get());
        key->setFocus(Qt::MouseFocusReason);
        testing::clickMiddle(key);
        // The keys go to whichever widget has the focus, so this has to hold before typing. A case
        // without keys types nothing and is only a click.
        ASSERT_EQ(QApplication::focusWidget(), key);
        testing::typeWhereFocused(c.keys);
        w.pages().setFieldText(elementNumber(1, 1), "печать");
        w.pages().setFieldText(elementNumber(1, 2), "вид");
        // Changes the name from "старое", so the expected text shows that the document was written
        // anew while an untouched password record was carried over.
        w.setText("Document/Name", "имя");
        EXPECT_TRUE(w.window->SaveSettingsCommand(false));
        // An empty list means the cipher was not asked to encrypt anything: the held record was
        // kept as it stood, not encrypted a second time.
        EXPECT_EQ(w.cipher.secrets, c.encrypted);
        EXPECT_EQ(w.owner.row()[2], c.saved);
    }
}

}  // namespace
}  // namespace veredan::testing
