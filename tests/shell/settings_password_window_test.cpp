#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

#include "document/document_pages.h"
#include "document/element_numbers.h"
#include "platform/password_cipher.h"
#include "platform/stored_key_cipher.h"
#include "settings_window/settings_value_storage.h"
#include "settings_window/settings_window.h"
#include "modal_forms.h"
#include "shell_fixture.h"
#include "support/scripted_secret_store.h"
#include "support/user_input.h"

namespace veredan {
namespace {

const QString kPasswordKey = QStringLiteral("МППароль");

// The user's road through the real settings window opened by the main
// window's "Настройки" button: click into "Пароль", type key by key (or
// nothing), leave the field with Tab, save with Ctrl+S. Every password the
// window stores is exactly what was typed; a field only clicked keeps the
// stored record byte for byte; the placeholder is shown only over a stored record.
TEST(SettingsPasswordWindow, TheStoredPasswordIsExactlyWhatWasTypedAndAnUntouchedFieldKeepsTheRecord) {
    struct Case {
        const char* name;
        std::optional<QString> storedBefore;
        QString keys;  // "\b" is Backspace
        std::optional<QString> expected;  // nothing: the record stays byte for byte
    } cases[] = {
        {"fresh home, typed", std::nullopt, "Пароль123", "Пароль123"},
        {"stored before, a new one typed", "старый", "Новый 7", "Новый 7"},
        {"stored before, clicked and left", "старый", "", std::nullopt},
        {"fresh home, clicked and left", std::nullopt, "", std::nullopt},
        {"stored before, typed and erased", "старый", "x\b", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ShellFixture f;
        MainWindow& main = f.load();
        AesPasswordCipher cipher(QStringLiteral("phrase for tests"));
        SettingsValueStorage storage(f.settings, f.prompts, cipher, f.home.path(),
                                     [](const QString&, const QString&) {});
        main.setSettingsWindowStorage(&storage);
        if (c.storedBefore) f.settings.setBytesValue(kSettingsSection, kPasswordKey, *cipher.encrypt(*c.storedBefore));
        const QByteArray recordBefore = f.settings.bytesValue(kSettingsSection, kPasswordKey);

        QString placeholder;
        QString textAfterClick;
        QString placeholderAfterTyping;
        testing::whenModalOpens<SettingsWindow>([&](SettingsWindow& w) {
            QApplication::setActiveWindow(&w);
            auto* password = qobject_cast<QLineEdit*>(w.pages().control(w.elementOfKey(kPasswordKey), kElementMain));
            placeholder = password->placeholderText();
            testing::clickMiddle(password);
            EXPECT_EQ(QApplication::focusWidget(), password);
            textAfterClick = password->text();
            testing::typeWhereFocused(c.keys);
            placeholderAfterTyping = password->placeholderText();
            testing::pressWhereFocused(Qt::Key_Tab);
            EXPECT_NE(QApplication::focusWidget(), password);
            testing::pressWhereFocused(Qt::Key_S, Qt::ControlModifier);
            w.cancelButton()->click();
        });
        main.dispatchToolbarButton("keyParameters");

        EXPECT_EQ(placeholder, c.storedBefore ? QStringLiteral("Пароль сохранен") : QString());
        EXPECT_EQ(textAfterClick, QString());
        // Once the user edits the field, it no longer claims a stored password.
        if (!c.keys.isEmpty()) {
            EXPECT_EQ(placeholderAfterTyping, QString());
        }
        const QByteArray record = f.settings.bytesValue(kSettingsSection, kPasswordKey);
        if (!c.expected) {
            EXPECT_EQ(record, recordBefore);
        } else if (c.expected->isEmpty()) {
            EXPECT_TRUE(record.isEmpty());
        } else {
            EXPECT_EQ(cipher.decrypt(record), *c.expected);
        }
        EXPECT_TRUE(f.prompts.asked().isEmpty()) << f.prompts.asked().join(" | ").toStdString();
    }
}

// The same road with the program's cipher: the password goes under the key
// kept in the desktop's secret store, an old record under the pass phrase is
// renewed under that key by the next save, and where no store answers the
// pass phrase is used as before and the status line says so.
TEST(SettingsPasswordWindow, ThePasswordGoesUnderTheStoredKeyOrThePassPhraseWhereNoStoreAnswers) {
    const QString phrase = QStringLiteral("phrase for tests");
    struct Case {
        const char* name;
        bool storeAnswers;
        bool oldRecord;  // a record under the pass phrase before
        QString keys;
        QString expected;  // what the record opens to
        bool underStoredKey;
        bool unchanged;  // the record stays byte for byte
    } cases[] = {
        {"a store, typed", true, false, "Пароль123", "Пароль123", true, false},
        {"a store, an old record untouched", true, true, "", "старый", true, false},
        {"no store, typed", false, false, "Пароль123", "Пароль123", false, false},
        {"no store, an old record untouched", false, true, "", "старый", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ShellFixture f;
        MainWindow& main = f.load();
        testing::ScriptedSecretStore store;
        store.answers = c.storeAnswers;
        StoredKeyPasswordCipher cipher(store, phrase);
        QStringList notices;
        cipher.setNotice([&notices](const QString& text) { notices << text; });
        SettingsValueStorage storage(f.settings, f.prompts, cipher, f.home.path(),
                                     [](const QString&, const QString&) {});
        main.setSettingsWindowStorage(&storage);
        if (c.oldRecord)
            f.settings.setBytesValue(kSettingsSection, kPasswordKey,
                                     *AesPasswordCipher(phrase).encrypt(QStringLiteral("старый")));
        const QByteArray recordBefore = f.settings.bytesValue(kSettingsSection, kPasswordKey);

        testing::whenModalOpens<SettingsWindow>([&](SettingsWindow& w) {
            QApplication::setActiveWindow(&w);
            auto* password = qobject_cast<QLineEdit*>(w.pages().control(w.elementOfKey(kPasswordKey), kElementMain));
            testing::clickMiddle(password);
            testing::typeWhereFocused(c.keys);
            w.okButton()->click();
        });
        main.dispatchToolbarButton("keyParameters");

        const QByteArray record = f.settings.bytesValue(kSettingsSection, kPasswordKey);
        const QByteArray key = store.entries.value(StoredKeyPasswordCipher::kKeyEntry);
        EXPECT_EQ(key.size(), c.underStoredKey ? 32 : 0);
        if (c.underStoredKey) {
            EXPECT_EQ(AesPasswordCipher::withKey(key).decrypt(record), c.expected);
            EXPECT_FALSE(AesPasswordCipher(phrase).decrypt(record));
            EXPECT_TRUE(notices.isEmpty());
        } else {
            EXPECT_EQ(AesPasswordCipher(phrase).decrypt(record), c.expected);
            EXPECT_EQ(notices, QStringList{StoredKeyPasswordCipher::kPassPhraseNotice});
        }
        if (c.unchanged) {
            EXPECT_EQ(record, recordBefore);
        }
    }
}

}  // namespace
}  // namespace veredan
