/*
 * Checks that a secret encrypted under a pass phrase comes back intact, that altered records yield
 * nothing, and that such binary records keep their bytes in the settings. The pass phrase is
 * itself a user setting, so what the store holds decides which records a cipher built from it can
 * open.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/password_cipher.h"
#include "platform/settings_store.h"

namespace veredan {
namespace {

TEST(PasswordCipher, RecordDecryptsToTheSecretAndHasTheDocumentedLayout) {
    AesPasswordCipher cipher(QStringLiteral("test phrase"));
    const QString secret = QStringLiteral("Секрет 123");
    const auto record = cipher.encrypt(secret);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->startsWith("VRD1"));
    // Counted in UTF-8 bytes, not characters: six Cyrillic letters take 12, the blank and digits
    // 4, so the record is 4 + 16 + 12 + 16 + 16 = 64 bytes.
    EXPECT_EQ(record->size(), 4 + 16 + 12 + secret.toUtf8().size() + 16);
    EXPECT_FALSE(record->contains(secret.toUtf8()));
    EXPECT_EQ(cipher.decrypt(*record), secret);

    // A fresh salt and IV every time: equal secrets never give equal records.
    const auto second = cipher.encrypt(secret);
    ASSERT_TRUE(second);
    EXPECT_NE(*record, *second);
    EXPECT_EQ(cipher.decrypt(*second), secret);
}

TEST(PasswordCipher, DamagedForeignOrShortRecordsAreRefused) {
    AesPasswordCipher cipher(QStringLiteral("test phrase"));
    const QByteArray record = *cipher.encrypt(QStringLiteral("secret"));

    QByteArray flipped = record;
    // Six bytes of secret make a record of 54, with cipher text at 32 to 37 and the tag behind it,
    // so this flips a bit at 34.
    flipped[flipped.size() - 20] = char(flipped.at(flipped.size() - 20) ^ 1);  // cipher text
    QByteArray wrongTag = record;
    wrongTag[wrongTag.size() - 1] = char(wrongTag.at(wrongTag.size() - 1) ^ 1);
    QByteArray wrongMagic = record;
    wrongMagic[0] = 'X';
    for (const QByteArray& bad : {flipped, wrongTag, wrongMagic, record.left(40), QByteArray()})
        EXPECT_FALSE(cipher.decrypt(bad)) << bad.toHex().toStdString();
    EXPECT_FALSE(AesPasswordCipher(QStringLiteral("other phrase")).decrypt(record));
}

TEST(PasswordCipher, PassPhraseComesFromTheUserSettingWithADefault) {
    MemorySettingsStore settings;
    const QString builtin = passPhraseSetting(settings);
    EXPECT_EQ(builtin.size(), 22);
    settings.setValue(kUserSection, QStringLiteral("sPassPhrase"), QStringLiteral("mine"));
    EXPECT_EQ(passPhraseSetting(settings), QStringLiteral("mine"));

    // Changing the setting leaves records made under the earlier phrase unreadable.
    const QByteArray record = *AesPasswordCipher(passPhraseSetting(settings)).encrypt(QStringLiteral("p"));
    EXPECT_FALSE(AesPasswordCipher(builtin).decrypt(record));
}

TEST(SettingsStoreBytes, ByteValuesSurviveTheIniFileAsBytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.ini"));
    // The explicit length keeps the bytes after the embedded NUL; without it the array would end
    // at "VRD1".
    QByteArray bytes("VRD1\0\x01\xff\n\r\"=;", 12);
    {
        // This store is gone before the next one opens the path, so the bytes read below come from
        // the file.
        IniSettingsStore store(path);
        store.setBytesValue(kSettingsSection, QStringLiteral("МППароль"), bytes);
        store.setValue(kSettingsSection, QStringLiteral("МПЛогин"), QStringLiteral("user"));
    }
    IniSettingsStore store(path);
    EXPECT_EQ(store.bytesValue(kSettingsSection, QStringLiteral("МППароль")), bytes);
    // A text value is no byte value.
    EXPECT_TRUE(store.bytesValue(kSettingsSection, QStringLiteral("МПЛогин")).isEmpty());

    MemorySettingsStore memory;
    memory.setBytesValue(kSettingsSection, QStringLiteral("k"), bytes);
    EXPECT_EQ(memory.bytesValue(kSettingsSection, QStringLiteral("k")), bytes);
    memory.remove(kSettingsSection, QStringLiteral("k"));
    EXPECT_FALSE(memory.contains(kSettingsSection, QStringLiteral("k")));
}

}  // namespace
}  // namespace veredan
