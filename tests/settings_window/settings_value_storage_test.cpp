#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "output/protocol/protocol.h"
#include "platform/password_cipher.h"
#include "settings_window/settings_value_storage.h"
#include "settings_window_fixture.h"

namespace veredan::testing {
namespace {

const QString kTimeout = QStringLiteral("МПТаймаутСайт");
const QString kLogin = QStringLiteral("МПЛогин");
const QString kPassword = QStringLiteral("МППароль");
const QString kUpdate = QStringLiteral("МПТаврелОбновление");

// The real cipher, or a failing one.
class SwitchableCipher final : public PasswordCipher {
public:
    AesPasswordCipher real{QStringLiteral("phrase for tests")};
    bool fails = false;
    std::optional<QByteArray> encrypt(const QString& secret) override {
        if (fails) return std::nullopt;
        return real.encrypt(secret);
    }
};

// A settings window on an INI file in a temporary home, with the real storage.
struct StorageFixture {
    TempHome home;
    IniSettingsStore ini{home.path() + QStringLiteral("/user.ini")};
    AnsweringPrompts prompts;
    SwitchableCipher cipher;
    QStringList shownProtocols;
    SettingsValueStorage storage{ini, prompts, cipher, home.path(),
                                 [this](const QString& text, const QString&) { shownProtocols << text; }};

    std::unique_ptr<SettingsWindow> open(bool itsCopy = false) {
        SettingsWindowServices s;
        s.prompts = &prompts;
        s.settings = &ini;
        s.storage = &storage;
        s.programFolder = home.path();
        auto window = std::make_unique<SettingsWindow>(
            SettingsWindowOpening::forSettings(QStringLiteral("План"), itsCopy, false), s);
        window->resize(700, 480);
        window->show();
        return window;
    }
    QString stored(const QString& key) { return ini.value(kSettingsSection, key, QStringLiteral("<absent>")); }
    QByteArray storedBytes(const QString& key) { return ini.bytesValue(kSettingsSection, key); }
};

// As typing does: the text changes and the box is marked edited.
void typeInto(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    edit->setModified(true);
}

TEST(SettingsValueStorage, FirstOpeningShowsBuiltinAddressEmptyFieldsAndThePlaceholder) {
    StorageFixture f;
    auto window = f.open();
    EXPECT_EQ(lineEdit(*window, kUpdate)->text(), QStringLiteral("https://veredan.example/webservices/update/"));
    EXPECT_TRUE(lineEdit(*window, kTimeout)->text().isEmpty());
    EXPECT_TRUE(lineEdit(*window, kLogin)->text().isEmpty());
    EXPECT_EQ(lineEdit(*window, kPassword)->text(), kPasswordPlaceholderText);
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
    f.ini.sync();
    EXPECT_EQ(f.stored(kTimeout), QStringLiteral("17"));
    EXPECT_EQ(f.stored(kLogin), QStringLiteral("architect"));
    EXPECT_EQ(f.stored(kUpdate), QStringLiteral("https://veredan.example/webservices/update/"));
    const QByteArray record = f.storedBytes(kPassword);
    EXPECT_EQ(f.cipher.real.decrypt(record), QStringLiteral("s3cret-пароль"));

    // The clear password is nowhere in the user's file.
    QFile file(f.home.path() + QStringLiteral("/user.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray fileBytes = file.readAll();
    EXPECT_FALSE(fileBytes.contains("s3cret"));
    EXPECT_TRUE(fileBytes.contains("@ByteArray("));

    auto again = f.open();
    EXPECT_EQ(lineEdit(*again, kTimeout)->text(), QStringLiteral("17"));
    EXPECT_EQ(lineEdit(*again, kLogin)->text(), QStringLiteral("architect"));
    EXPECT_EQ(lineEdit(*again, kPassword)->text(), kPasswordPlaceholderText);

    // OK without retyping keeps the stored record byte for byte.
    typeInto(lineEdit(*again, kLogin), QStringLiteral("other"));
    again->okButton()->click();
    EXPECT_EQ(f.storedBytes(kPassword), record);
    EXPECT_EQ(f.stored(kLogin), QStringLiteral("other"));
}

TEST(SettingsValueStorage, AnEmptiedPasswordStoresEmpty) {
    StorageFixture f;
    f.ini.setBytesValue(kSettingsSection, kPassword, QByteArray("old record"));
    auto window = f.open();
    typeInto(lineEdit(*window, kPassword), QString());
    window->okButton()->click();
    EXPECT_TRUE(f.storedBytes(kPassword).isEmpty());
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

    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(f.storedBytes(kPassword), QByteArray("old record"));
    EXPECT_EQ(f.stored(kLogin), QStringLiteral("user"));  // the other records are written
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
    EXPECT_EQ(f.stored(kLogin), QStringLiteral("<absent>"));
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Сохранение не выполнено. Обнаружены ошибки."));
    ASSERT_EQ(f.prompts.asked.size(), 1);
    EXPECT_TRUE(f.prompts.asked[0].startsWith(QStringLiteral("При сохранении в введенных данных обнаружены критические")));
    ASSERT_EQ(f.shownProtocols.size(), 1);

    QFile golden(QStringLiteral(VEREDAN_FIXTURES_DIR "/settings_window/timeout_protocol.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.shownProtocols[0], QString::fromUtf8(golden.readAll()));

    // Cancel to the question shows nothing; a fixed value then saves.
    f.prompts.answer = Answer::Cancel;
    window->okButton()->click();
    EXPECT_EQ(f.shownProtocols.size(), 1);
    typeInto(lineEdit(*window, kTimeout), QStringLiteral("30"));
    window->okButton()->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(f.stored(kTimeout), QStringLiteral("30"));
}

TEST(SettingsValueStorage, AWindowOpenedOnACopyIsMarkedChanged) {
    StorageFixture f;
    EXPECT_EQ(f.open(true)->windowTitle(), QStringLiteral("Настройки *"));
}

}  // namespace
}  // namespace veredan::testing
