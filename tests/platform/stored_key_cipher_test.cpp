#include <gtest/gtest.h>

#include "platform/password_cipher.h"
#include "platform/stored_key_cipher.h"
#include "support/scripted_secret_store.h"

namespace veredan {
namespace {

const QString kPhrase = QStringLiteral("phrase for tests");

struct CipherFixture {
    testing::ScriptedSecretStore store;
    StoredKeyPasswordCipher cipher{store, kPhrase};
    QStringList notices;
    CipherFixture() {
        cipher.setNotice([this](const QString& text) { notices << text; });
    }
    QByteArray key() const { return store.entries.value(StoredKeyPasswordCipher::kKeyEntry); }
};

TEST(StoredKeyPasswordCipher, TheFirstSaveMakesARandomKeyInTheStoreAndEveryRecordOpensOnlyWithIt) {
    CipherFixture f;
    const auto record = f.cipher.encrypt(QStringLiteral("Пароль123"));
    ASSERT_TRUE(record);
    ASSERT_EQ(f.key().size(), 32);
    // The record keeps its layout; it opens with the stored key and not with the pass phrase.
    EXPECT_TRUE(record->startsWith("VRD1"));
    EXPECT_EQ(AesPasswordCipher::withKey(f.key()).decrypt(*record), QStringLiteral("Пароль123"));
    EXPECT_FALSE(AesPasswordCipher(kPhrase).decrypt(*record));
    EXPECT_EQ(f.cipher.decrypt(*record), QStringLiteral("Пароль123"));

    // Later saves use the same key: it is made once and asked for once.
    const QByteArray key = f.key();
    const auto second = f.cipher.encrypt(QStringLiteral("другой"));
    ASSERT_TRUE(second);
    EXPECT_EQ(f.key(), key);
    EXPECT_EQ(AesPasswordCipher::withKey(key).decrypt(*second), QStringLiteral("другой"));
    EXPECT_EQ(f.store.writes, 1);
    EXPECT_EQ(f.store.reads, 1);
    EXPECT_TRUE(f.notices.isEmpty());

    // Another run finds the key the first one made and never replaces it.
    testing::ScriptedSecretStore nextRun;
    nextRun.entries = f.store.entries;
    StoredKeyPasswordCipher next(nextRun, kPhrase);
    EXPECT_EQ(next.decrypt(*record), QStringLiteral("Пароль123"));
    EXPECT_TRUE(next.encrypt(QStringLiteral("x")));
    EXPECT_EQ(nextRun.writes, 0);

    // Two fresh stores make two different keys.
    CipherFixture other;
    ASSERT_TRUE(other.cipher.encrypt(QStringLiteral("x")));
    EXPECT_NE(other.key(), key);
}

TEST(StoredKeyPasswordCipher, WithoutAnAnsweringStoreThePassPhraseIsUsedAndTheStatusSaysSo) {
    struct Case {
        const char* name;
        bool answers;
        bool refusesWrites;
    } cases[] = {
        {"no store answers (headless)", false, false},
        {"the store refuses the new key", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CipherFixture f;
        f.store.answers = c.answers;
        f.store.refusesWrites = c.refusesWrites;
        const auto record = f.cipher.encrypt(QStringLiteral("секрет"));
        ASSERT_TRUE(record);
        EXPECT_EQ(AesPasswordCipher(kPhrase).decrypt(*record), QStringLiteral("секрет"));
        EXPECT_TRUE(f.store.entries.isEmpty());
        EXPECT_EQ(f.notices, QStringList{StoredKeyPasswordCipher::kPassPhraseNotice});

        // When the store answers later in the run, the next save uses it.
        f.store.answers = true;
        f.store.refusesWrites = false;
        const auto later = f.cipher.encrypt(QStringLiteral("секрет"));
        ASSERT_TRUE(later);
        EXPECT_EQ(AesPasswordCipher::withKey(f.key()).decrypt(*later), QStringLiteral("секрет"));
    }
}

TEST(StoredKeyPasswordCipher, AnOldPassPhraseRecordOpensAndIsRenewedUnderTheStoredKey) {
    const QByteArray old = *AesPasswordCipher(kPhrase).encrypt(QStringLiteral("старый"));
    {
        CipherFixture f;
        EXPECT_EQ(f.cipher.decrypt(old), QStringLiteral("старый"));
        EXPECT_TRUE(f.store.entries.isEmpty()) << "reading makes no key";

        const auto renewed = f.cipher.renewed(old);
        ASSERT_TRUE(renewed);
        EXPECT_EQ(AesPasswordCipher::withKey(f.key()).decrypt(*renewed), QStringLiteral("старый"));
        EXPECT_FALSE(AesPasswordCipher(kPhrase).decrypt(*renewed));
        // A record under the stored key, and one this program cannot open, stay as they are.
        EXPECT_FALSE(f.cipher.renewed(*renewed));
        EXPECT_FALSE(f.cipher.renewed(*AesPasswordCipher(QStringLiteral("someone else's")).encrypt("x")));
        EXPECT_FALSE(f.cipher.renewed("not a record"));
        EXPECT_TRUE(f.notices.isEmpty());
    }
    {
        CipherFixture f;
        f.store.answers = false;
        EXPECT_EQ(f.cipher.decrypt(old), QStringLiteral("старый"));
        EXPECT_FALSE(f.cipher.renewed(old));
        EXPECT_EQ(f.notices, QStringList{StoredKeyPasswordCipher::kPassPhraseNotice});
    }
}

}  // namespace
}  // namespace veredan
