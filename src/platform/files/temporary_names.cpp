/*
 * Makes and recognises the names of temporary files: a prefix followed by ten characters of one
 * alphabet. The characters come from chance or from a seed's hash, and both kinds pass the same
 * check. MakeTemporaryIn draws random names until its callback creates a file under one.
 */
#include "platform/files/temporary_names.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

namespace veredan {

namespace {

constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kRandomLetters = 10;
// Without the string's closing null: 26 + 26 + 10 = 62.
constexpr int kLetterCount = int(sizeof kLetters) - 1;
// Taken names are tried again this often before the folder is given up: with
// 62^10 names a real folder never comes near it.
constexpr int kAttempts = 100;

}  // namespace

QByteArray FolderOfPath(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    // Cutting at the slash would leave an empty path here instead of the root.
    if (slash == 0) return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray TemporaryNameIn(const QByteArray& folder, const char* prefix) {
    QByteArray name = folder;
    if (!name.endsWith('/')) name += '/';
    name += prefix;
    for (int i = 0; i < kRandomLetters; ++i) name += kLetters[QRandomGenerator::global()->bounded(kLetterCount)];
    return name;
}

bool IsTemporaryName(const QByteArray& name, const char* prefix) {
    const qsizetype letters = qsizetype(std::strlen(prefix));
    if (name.size() != letters + kRandomLetters || !name.startsWith(prefix)) return false;
    for (qsizetype i = letters; i < name.size(); ++i)
        if (!std::memchr(kLetters, name[i], kLetterCount)) return false;
    return true;
}

QByteArray TemporaryNameOf(const QByteArray& seed) {
    const QByteArray digest = QCryptographicHash::hash(seed, QCryptographicHash::Sha256);
    QByteArray name = kTemporaryPrefix;
    // The cast keeps bytes above 127 from giving a negative index where char is signed: 200 % 62 =
    // 14, the letter "o". Reordering kLetters would change the name each seed gives.
    for (int i = 0; i < kRandomLetters; ++i) name += kLetters[uchar(digest[i]) % kLetterCount];
    return name;
}

int MakeTemporaryIn(const QByteArray& folder, QByteArray& path, const std::function<int(const QByteArray&)>& make,
                    const char* prefix) {
    // Starts as EEXIST so that the loop is entered; it is also the answer when all attempts met
    // taken names.
    int error = EEXIST;
    for (int attempt = 0; attempt < kAttempts && error == EEXIST; ++attempt) {
        path = TemporaryNameIn(folder, prefix);
        error = make(path);
    }
    if (error != 0) path.clear();
    return error;
}

}  // namespace veredan
