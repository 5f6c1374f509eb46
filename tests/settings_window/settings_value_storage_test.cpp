/*
 * Drives a real settings window against an INI file in a temporary home and checks what loading
 * shows and what saving stores. StorageFixture owns the store, the prompts, the cipher and the
 * storage, and open() builds a window on them. A test puts records into the store before opening,
 * edits fields, then saves through the OK button or SaveSettingsCommand. A save first checks the
 * fields, asks about what it found, and writes records only if it may go on; the protocols it
 * shows are collected in the fixture. Opening a second window on the same fixture shows what was
 * really kept.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "output/protocol/protocol.h"
#include "platform/password_cipher.h"
#include "platform/text_file.h"
#include "settings_window/settings_value_storage.h"
#include "settings_window_fixture.h"

namespace veredan::testing {
namespace {

// These keys repeat those of the builtin template's fields, because a value is stored under its
// field's key.
const QString kTimeout = QStringLiteral("МПТаймаутСайт");
const QString kLogin = QStringLiteral("МПЛогин");
const QString kPassword = QStringLiteral("МППароль");
const QString kUpdate = QStringLiteral("МПТаврелОбновление");

// The real cipher, or a failing one.
class SwitchableCipher final : public PasswordCipher {
public:
    // Kept accessible so that a test can decrypt a stored record with the same phrase, even while
    // encrypt() is set to fail.
    AesPasswordCipher real{QStringLiteral("phrase for tests")};
    bool fails = false;
    std::optional<QByteArray> encrypt(const QString& secret) override {
        // The flag is read at each call, so it may be set before or after the window opens, as
        // long as it precedes the save.
        if (fails) return std::nullopt;
        return real.encrypt(secret);
    }
};

// A settings window on an INI file in a temporary home, with the real storage.
struct StorageFixture {
    // Declaration order matters: members are constructed from top to bottom and destroyed in
    // reverse. The INI path needs the home folder, and storage is handed the store, the prompts
    // and the cipher, so it has to come after them.
    TempHome home;
    IniSettingsStore ini{home.path() + QStringLiteral("/user.ini")};
    AnsweringPrompts prompts;
    SwitchableCipher cipher;
    QStringList shownProtocols;
    // The callback captures this, so a fixture must stay where it was created; a moved or copied
    // one would still append to the first object's list.
    SettingsValueStorage storage{ini, prompts, cipher, home.path(),
                                 [this](const QString& text, const QString&) { shownProtocols << text; }};

    std::unique_ptr<SettingsWindow> open(bool itsCopy = false,
                                         SettingsTemplateTexts texts = SettingsTemplateTexts::builtin()) {
        SettingsWindowServices s;
        s.texts = std::move(texts);
        // The window receives pointers to members of the fixture. Tests declare the fixture first,
        // so that the window is destroyed before it.
        s.prompts = &prompts;
        s.settings = &ini;
        s.storage = &storage;
        s.programFolder = home.path();
        auto window = std::make_unique<SettingsWindow>(
            SettingsWindowOpening::forSettings(QStringLiteral("План"), itsCopy, false), s);
        window->resize(700, 480);
        // Shown for real, because the tests read from isVisible() whether OK closed the window or
        // left it open.
        window->show();
        return window;
    }
    // The default text tells a key that was not written from one stored with an empty value, which
    // plain value() would not.
    QString stored(const QString& key) { return ini.value(kSettingsSection, key, QStringLiteral("<absent>")); }
    QByteArray storedBytes(const QString& key) { return ini.bytesValue(kSettingsSection, key); }
};

// As typing does: the text changes and the box is marked edited.
void typeInto(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    // Must follow setText, which resets the modified flag. The flag matters most for the password
    // box: it is empty both when left alone and when the user cleared it, and the flag is what
    // tells the two apart.
    edit->setModified(true);
}

TEST(SettingsValueStorage, FirstOpeningShowsBuiltinAddressEmptyFieldsAndThePlaceholder) {
    StorageFixture f;
    auto window = f.open();
    EXPECT_EQ(lineEdit(*window, kUpdate)->text(), QStringLiteral("https://veredan.example/webservices/update/"));
    EXPECT_TRUE(lineEdit(*window, kTimeout)->text().isEmpty());
    EXPECT_TRUE(lineEdit(*window, kLogin)->text().isEmpty());
    // No record stored yet: the password field is empty and says nothing is stored.
    EXPECT_TRUE(lineEdit(*window, kPassword)->text().isEmpty());
    // The placeholder appears once a record exists, so an empty one here is the sign that no
    // password is stored.
    EXPECT_TRUE(lineEdit(*window, kPassword)->placeholderText().isEmpty());
    EXPECT_EQ(lineEdit(*window, kPassword)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Настройки"));
    EXPECT_EQ(kPasswordPlaceholderText.size(), 15);
}

TEST(SettingsValueStorage, OkStoresTimeoutLoginAndTheEncryptedPasswordAndTheyComeBack) {
    StorageFixture f;
    {
        auto window = f.open();
        typeInto(lineEdit(*window, kTimeout), QStringLiteral("17"));
        typeInto(lineEdit(*window, kLogin), QStringLiteral("  architect "));
        typeInto(lineEdit(*window, kPassword), QStringLiteral("s3cret-пароль"));
        window->okButton()->click();
        EXPECT_FALSE(window->isVisible());
    }
    // Pushes pending values out to disk; the raw file is read further down and would otherwise
    // miss them.
    f.ini.sync();
    EXPECT_EQ(f.stored(kTimeout), QStringLiteral("17"));
    // Outer spaces are cut on saving: "  architect " is stored as "architect".
    EXPECT_EQ(f.stored(kLogin), QStringLiteral("architect"));
    EXPECT_EQ(f.stored(kUpdate), QStringLiteral("https://veredan.example/webservices/update/"));
    const QByteArray record = f.storedBytes(kPassword);
    EXPECT_EQ(f.cipher.real.decrypt(record), QStringLiteral("s3cret-пароль"));

    // The clear password is nowhere in the user's file.
    QFile file(f.home.path() + QStringLiteral("/user.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray fileBytes = file.readAll();
    // The search uses the ASCII start of the password, since the Cyrillic rest may be escaped in
    // an INI file and its absence would prove little.
    EXPECT_FALSE(fileBytes.contains("s3cret"));
    // This is how QSettings writes a byte array, so the record was stored as bytes and not as
    // text.
    EXPECT_TRUE(fileBytes.contains("@ByteArray("));

    auto again = f.open();
    EXPECT_EQ(lineEdit(*again, kTimeout)->text(), QStringLiteral("17"));
    EXPECT_EQ(lineEdit(*again, kLogin)->text(), QStringLiteral("architect"));
    // The password itself is not loaded back into the box; the placeholder alone says that one
    // exists.
    EXPECT_TRUE(lineEdit(*again, kPassword)->text().isEmpty());
    EXPECT_EQ(lineEdit(*again, kPassword)->placeholderText(), kPasswordPlaceholderText);

    // OK without retyping keeps the stored record byte for byte.
    typeInto(lineEdit(*again, kLogin), QStringLiteral("other"));
    again->okButton()->click();
    // The untouched password box is skipped by the save. Taking its empty text as the new value
    // would wipe the stored password whenever another field changes.
    EXPECT_EQ(f.storedBytes(kPassword), record);
    EXPECT_EQ(f.stored(kLogin), QStringLiteral("other"));
}

TEST(SettingsValueStorage, AnEmptiedPasswordStoresEmpty) {
    StorageFixture f;
    f.ini.setBytesValue(kSettingsSection, kPassword, QByteArray("old record"));
    auto window = f.open();
    // An empty text with the modified flag set means the user removed the password, in contrast to
    // the untouched box of the test above.
    typeInto(lineEdit(*window, kPassword), QString());
    window->okButton()->click();
    EXPECT_TRUE(f.storedBytes(kPassword).isEmpty());
    // The key stays with an empty value; it is not removed from the section.
    EXPECT_NE(f.stored(kPassword), QStringLiteral("<absent>"));
}

TEST(SettingsValueStorage, AFailingCipherKeepsTheOldRecordAndReportsTheSaveAsFaulty) {
    StorageFixture f;
    f.ini.setBytesValue(kSettingsSection, kPassword, QByteArray("old record"));
    f.cipher.fails = true;
    auto window = f.open();
    typeInto(lineEdit(*window, kLogin), QStringLiteral("user"));
    typeInto(lineEdit(*window, kPassword), QStringLiteral("new secret"));
    window->okButton()->click();

    // After a faulty save the window stays open, so the typed password is not lost and the user
    // can try again.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(f.storedBytes(kPassword), QByteArray("old record"));
    EXPECT_EQ(f.stored(kLogin), QStringLiteral("user"));  // the other records are written
    // One message covers the whole save, whatever number of records went through.
    ASSERT_EQ(f.prompts.asked.size(), 1);
    EXPECT_TRUE(f.prompts.asked[0].startsWith(QStringLiteral("При сохранении данных произошла ошибка: ")));
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Сохранено с ошибками."));
}

TEST(SettingsValueStorage, ATimeoutThatIsNoWholeNumberStopsTheSaveWithAProtocol) {
    StorageFixture f;
    auto window = f.open();
    typeInto(lineEdit(*window, kTimeout), QStringLiteral("abc"));
    typeInto(lineEdit(*window, kLogin), QStringLiteral("user"));
    f.prompts.answer = Answer::Ok;
    window->okButton()->click();

    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(f.stored(kTimeout), QStringLiteral("<absent>"));
    // The login is valid but absent too: the checks run over the fields before the first record is
    // written, so a stopped save leaves no half-stored settings.
    EXPECT_EQ(f.stored(kLogin), QStringLiteral("<absent>"));
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Сохранение не выполнено. Обнаружены ошибки."));
    ASSERT_EQ(f.prompts.asked.size(), 1);
    EXPECT_TRUE(f.prompts.asked[0].startsWith(QStringLiteral("При сохранении в введенных данных обнаружены критические")));
    ASSERT_EQ(f.shownProtocols.size(), 1);

    // The protocol is compared as a whole text. The file is opened without text mode, so line ends
    // count as well, and a change of wording needs the fixture file updated with it.
    QFile golden(QStringLiteral(VEREDAN_FIXTURES_DIR "/settings_window/timeout_protocol.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.shownProtocols[0], QString::fromUtf8(golden.readAll()));

    // Cancel to the question shows nothing; a fixed value then saves.
    f.prompts.answer = Answer::Cancel;
    // The save is stopped again, but declining the question adds no second protocol, so the count
    // stays at 1.
    window->okButton()->click();
    EXPECT_EQ(f.shownProtocols.size(), 1);
    typeInto(lineEdit(*window, kTimeout), QStringLiteral("30"));
    window->okButton()->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(f.stored(kTimeout), QStringLiteral("30"));
}

// One field record of a settings template: kind, key, control kind, rows, length rule.
QString fieldRecord(const QString& key, const QString& controlKind, const QString& rows = QStringLiteral("1"),
                    const QString& lengthRule = QString()) {
    // Starts with 17 empty values and fills those the tests need by position: 4 is the control
    // kind, 5 the row count, 11 the length rule. The order must follow the template's record
    // layout.
    QStringList values(17);
    values[0] = QStringLiteral("Настройки");
    values[1] = key;
    values[2] = key + QStringLiteral(" caption");
    values[4] = controlKind;
    values[5] = rows;
    values[11] = lengthRule;
    return values.join(QLatin1Char('\'')) + QLatin1Char('\'');
}

// A save that runs to its end writes the window's own files, a faulty one
// too; a save stopped by the checks writes none. The settings page has no
// list field and no table: the list files hold their header only.
TEST(SettingsValueStorage, OnlySavesThatRanToTheirEndWriteTheWindowsFiles) {
    struct Case {
        const char* name;
        QString timeout;
        bool cipherFails;
        bool written;
    };
    const QList<Case> cases = {
        {"stopped by the checks", "abc", false, false},
        {"faulty", "17", true, true},
        {"saved", "17", false, true},
    };
    for (const Case& c : cases) {
        StorageFixture f;
        // Makes the password record fail while the time-out is valid, so the save passes the
        // checks and ends as faulty.
        f.cipher.fails = c.cipherFails;
        auto window = f.open();
        typeInto(lineEdit(*window, kTimeout), c.timeout);
        typeInto(lineEdit(*window, kLogin), QStringLiteral("user"));
        typeInto(lineEdit(*window, kPassword), QStringLiteral("secret"));
        window->okButton()->click();
        for (const QString name : {"listMvrd.txt", "listtMvrd.txt", "iniMvrd.txt"})
            EXPECT_EQ(QFile::exists(f.home.file(name)), c.written) << c.name << " " << name.toStdString();
        // A stopped save left no files, so there is nothing further to read.
        if (!c.written) continue;
        const TextFileRead list = readTextFile(f.home.file("listMvrd.txt"));
        ASSERT_EQ(list.lines.size(), 1) << c.name;
        EXPECT_TRUE(list.lines[0].startsWith(QStringLiteral("\"Вередан:RovivadizidivezezIzor\""))) << c.name;
        // The file exists but has no lines. The template builder reads row counts and widths from
        // a file of this name, so an empty one leaves the template's sizes in force.
        EXPECT_TRUE(readTextFile(f.home.file("iniMvrd.txt")).lines.isEmpty()) << c.name;
    }
}

// A list field with a classifier shows the text of its stored code and
// stores the code of the text shown; a stored code the classifier lacks is
// shown as it stands, and the save names it instead of storing it or
// dropping it; a read-only field shows its record.
TEST(SettingsValueStorage, ClassifierFieldsShowTextsAndStoreCodes) {
    StorageFixture f;
    // Like fieldRecord, but with the read-only flag at position 7 and the classifier name at 12,
    // which ties the list to the dictionary below.
    auto classified = [](const QString& key, const QString& readOnly) {
        QStringList values(17);
        values[0] = QStringLiteral("Настройки");
        values[1] = key;
        values[2] = key + QStringLiteral(" caption");
        values[4] = QStringLiteral("Комбо");
        values[5] = QStringLiteral("1");
        values[7] = readOnly;
        values[12] = QStringLiteral("dKind");
        return values.join(QLatin1Char('\'')) + QLatin1Char('\'');
    };
    SettingsTemplateTexts texts;
    texts.fields = classified("Known", {}) + classified("Unknown", {}) + classified("Locked", "1") +
                   classified("Typed", {});
    // Two records of four values each: classifier, code, text, flag. Code 01 stands for "Жилое"
    // and 02 for "Нежилое".
    texts.dictionary = QStringLiteral("dKind'01'Жилое'1'dKind'02'Нежилое'0'");
    f.ini.setValue(kSettingsSection, "Known", "01");
    f.ini.setValue(kSettingsSection, "Unknown", "99");
    f.ini.setValue(kSettingsSection, "Locked", "01");

    auto window = f.open(false, texts);
    DocumentPages& pages = window->pages();
    auto element = [&](const char* key) { return window->elementOfKey(QString::fromUtf8(key)); };
    EXPECT_EQ(pages.fieldText(element("Known")), "01 - Жилое");
    EXPECT_EQ(pages.fieldText(element("Unknown")), "99");
    // "Locked" has the same record as "Known", but being read-only it shows the bare code without
    // the classifier's text.
    EXPECT_EQ(pages.fieldText(element("Locked")), "01");

    // The match ignores letter case and outer spaces, so this becomes code 02. It is stored only
    // by the second save, because the code 99 in "Unknown" stops the first one.
    pages.setFieldText(element("Typed"), " нежилое ");
    EXPECT_FALSE(window->SaveSettingsCommand(false));
    ASSERT_EQ(f.shownProtocols.size(), 1);
    EXPECT_TRUE(f.shownProtocols[0].contains(
        QStringLiteral("Некорректно заполнено поле \"Unknown caption\" на вкладке \"Настройки\". Введенное значение не "
                       "соответствует ни одному из списка. Выберите значение из списка")));
    EXPECT_EQ(f.stored("Unknown"), "99");
    EXPECT_EQ(f.stored("Typed"), "<absent>");

    // The text alone is enough; the "01 - " prefix seen in loaded fields is not needed to find the
    // code.
    pages.setFieldText(element("Unknown"), "Жилое");
    ASSERT_TRUE(window->SaveSettingsCommand(false));
    const struct { const char* key; const char* stored; } expected[] = {
        {"Known", "01"}, {"Unknown", "01"}, {"Typed", "02"}};
    for (const auto& e : expected) EXPECT_EQ(f.stored(QString::fromUtf8(e.key)), QString::fromUtf8(e.stored)) << e.key;
}

// A structured field whose stored XML no longer has its kind's root stops
// OK with the finding in the protocol, after the findings of the fields
// above it; once it holds its structure again the save goes through.
TEST(SettingsValueStorage, OkReportsABrokenStructureInFieldOrder) {
    StorageFixture f;
    // Position 4 makes this a structured field and position 12 names its structure, "Адрес", whose
    // XML root is expected to be Location.
    QStringList structured(17);
    structured[0] = QStringLiteral("Настройки");
    structured[1] = QStringLiteral("Адрес");
    structured[2] = QStringLiteral("Адрес организации");
    structured[4] = QStringLiteral("Исправить");
    structured[5] = QStringLiteral("1");
    structured[12] = QStringLiteral("Адрес");
    SettingsTemplateTexts texts;
    texts.fields = fieldRecord(QStringLiteral("Since"), QStringLiteral("ТекстДата")) +
                   structured.join(QLatin1Char('\'')) + QLatin1Char('\'');
    // Well-formed XML with an Address root: the content is readable, and the finding comes from
    // the root's name alone.
    f.ini.setValue(kSettingsSection, QStringLiteral("Адрес"), QStringLiteral("<Address><City>Пермь</City></Address>"));
    auto window = f.open(false, texts);
    lineEdit(*window, QStringLiteral("Since"))->setText(QStringLiteral("2015"));

    window->okButton()->click();
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Сохранение не выполнено. Обнаружены ошибки."));
    ASSERT_EQ(f.shownProtocols.size(), 1);
    const QString protocol = f.shownProtocols[0];
    const qsizetype date = protocol.indexOf(QStringLiteral("Ошибка: 1. Некорректно заполнено поле \"Since caption\""));
    const qsizetype structure = protocol.indexOf(
        QStringLiteral("Ошибка: 2. Некорректно заполнено поле \"Адрес организации\" на вкладке \"Настройки\". Нарушена "
                       "структура поля. Нажмите кноку \"Заполнить\" и введите данные заново."));
    // indexOf gives -1 for a missing text. Date at 0 or more proves the first finding is there,
    // and structure beyond date proves both that the second is there and that it comes later.
    EXPECT_GE(date, 0);
    EXPECT_GT(structure, date) << protocol.toStdString();
    EXPECT_EQ(f.stored(QStringLiteral("Since")), QStringLiteral("<absent>"));

    lineEdit(*window, QStringLiteral("Since"))->setText(QStringLiteral("01.03.2015"));
    window->pages().setFieldText(window->elementOfKey(QStringLiteral("Адрес")),
                                 QStringLiteral("<Location><City>Пермь</City></Location>"));
    window->okButton()->click();
    EXPECT_EQ(f.stored(QStringLiteral("Адрес")), QStringLiteral("<Location><City>Пермь</City></Location>"));
    // The date is typed as 01.03.2015 and stored as year-month-day, 2015-03-01.
    EXPECT_EQ(f.stored(QStringLiteral("Since")), QStringLiteral("2015-03-01"));
}

TEST(SettingsValueStorage, EachKindLoadsAndStoresItsOwnForm) {
    StorageFixture f;
    SettingsTemplateTexts texts;
    texts.fields = fieldRecord(QStringLiteral("TD"), QStringLiteral("ТекстДата")) +
                   fieldRecord(QStringLiteral("D"), QStringLiteral("Дата")) +
                   fieldRecord(QStringLiteral("Yes"), QStringLiteral("ГалочкаДа")) +
                   fieldRecord(QStringLiteral("No"), QStringLiteral("ГалочкаНет")) +
                   fieldRecord(QStringLiteral("Short"), QStringLiteral("Текст"), QStringLiteral("1"), QStringLiteral("5")) +
                   fieldRecord(QStringLiteral("Dash"), QStringLiteral("Текст")) +
                   fieldRecord(QStringLiteral("Lines"), QStringLiteral("Текст"), QStringLiteral("3")) +
                   fieldRecord(QStringLiteral("МПСертификат"), QStringLiteral("Текст"));
    f.ini.setValue(kSettingsSection, QStringLiteral("TD"), QStringLiteral("2015-03-01"));
    f.ini.setValue(kSettingsSection, QStringLiteral("Lines"), QStringLiteral("a\nb"));
    f.ini.setValue(kSettingsSection, QStringLiteral("МПСертификат"), QStringLiteral("stored"));

    auto window = f.open(false, texts);
    DocumentPages& pages = window->pages();
    auto element = [&](const char* key) { return window->elementOfKey(QString::fromUtf8(key)); };
    EXPECT_EQ(pages.fieldText(element("TD")), QStringLiteral("01.03.2015"));
    // Without a stored record the "Дата" control starts at the current day, while the text date
    // shown above comes from its record.
    EXPECT_EQ(pages.fieldDate(element("D")), QDate::currentDate());
    EXPECT_EQ(pages.fieldChecked(element("Yes")), true);
    EXPECT_EQ(pages.fieldChecked(element("No")), false);
    // A bare line feed in the record is shown as a carriage return and line feed, and the save
    // below writes that longer form back.
    EXPECT_EQ(pages.fieldText(element("Lines")), QStringLiteral("a\r\nb"));
    // This key shows a text other than its record: "stored" is not displayed, and the save
    // replaces it with the shown text.
    EXPECT_EQ(pages.fieldText(element("МПСертификат")), QStringLiteral("Тестовый сертификат"));

    pages.setFieldText(element("TD"), QStringLiteral("06.05.2020"));
    pages.setFieldDate(element("D"), QDate(2021, 12, 31));
    pages.setFieldChecked(element("Yes"), false);
    pages.setFieldChecked(element("No"), true);
    pages.setFieldText(element("Short"), QStringLiteral("abcdefgh"));
    pages.setFieldText(element("Dash"), QStringLiteral(" - "));
    ASSERT_TRUE(window->SaveSettingsCommand(false));

    // The two date kinds differ in storage: "TD" is turned into 2020-05-06, while "D" keeps the
    // day-first form 31.12.2021. Check boxes become 1 or 0. "Short" has length rule 5, so
    // "abcdefgh" is cut to "abcde" without a finding, and a lone dash counts as empty.
    const struct { const char* key; const char* stored; } expected[] = {
        {"TD", "2020-05-06"}, {"D", "31.12.2021"}, {"Yes", "0"}, {"No", "1"},
        {"Short", "abcde"},   {"Dash", ""},        {"Lines", "a\r\nb"}, {"МПСертификат", "Тестовый сертификат"},
    };
    for (const auto& e : expected) EXPECT_EQ(f.stored(QString::fromUtf8(e.key)), QString::fromUtf8(e.stored)) << e.key;

    // A text that is no date stops the save; the stored date stays.
    pages.setFieldText(element("TD"), QStringLiteral("35.13.2020"));
    EXPECT_FALSE(window->SaveSettingsCommand(false));
    // Day 35 of month 13 is refused by the checks, so the value from the successful save above
    // survives.
    EXPECT_EQ(f.stored(QStringLiteral("TD")), QStringLiteral("2020-05-06"));
}

// The answers read the other way round from what one might expect: Ok goes back to the fields and
// stores nothing, Cancel carries on with the save. Swapping them would store data the user wanted
// to correct first.
TEST(SettingsValueStorage, WarningsAreAskedAboutBeforeAnythingIsStored) {
    StorageFixture f;
    SettingsTemplateTexts texts;
    // An empty representative's SNILS only warns.
    texts.fields = fieldRecord(QStringLiteral("Agent/Person2:SNILS"), QStringLiteral("Текст")) +
                   fieldRecord(QStringLiteral("Login"), QStringLiteral("Текст"));
    auto window = f.open(false, texts);
    window->pages().setFieldText(window->elementOfKey(QStringLiteral("Login")), QStringLiteral("user"));

    f.prompts.answer = Answer::Ok;  // "ОК" - не сохранять
    EXPECT_FALSE(window->SaveSettingsCommand(false));
    EXPECT_EQ(f.stored(QStringLiteral("Login")), QStringLiteral("<absent>"));
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Сохранение отменено.Сформированы предупреждения."));
    EXPECT_EQ(f.shownProtocols.size(), 1);

    f.prompts.answer = Answer::Cancel;  // "Отмена" - продолжить сохранение
    EXPECT_TRUE(window->SaveSettingsCommand(false));
    EXPECT_EQ(f.stored(QStringLiteral("Login")), QStringLiteral("user"));
    // The protocol appears after either answer here, unlike the question about critical errors,
    // where Cancel shows none.
    EXPECT_EQ(f.shownProtocols.size(), 2);
}

TEST(SettingsValueStorage, AWindowOpenedOnACopyIsMarkedChanged) {
    StorageFixture f;
    // The temporary window lives until the end of the full expression, so its title can be read
    // without keeping it in a variable.
    EXPECT_EQ(f.open(true)->windowTitle(), QStringLiteral("Настройки *"));
}

}  // namespace
}  // namespace veredan::testing
