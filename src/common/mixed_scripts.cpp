/*
 * Finds words that mix Cyrillic and Latin letters and, where possible, turns their Latin letters
 * into the Cyrillic ones drawn alike. Both public functions walk the text through the same word
 * splitter and apply the same test for mixing, so they agree on which words are concerned.
 * Whatever is not a letter ends a word, digits and hyphens included.
 */
#include "common/mixed_scripts.h"

namespace veredan {
namespace {

bool isCyrillic(QChar c) { return c.script() == QChar::Script_Cyrillic; }
bool isLatin(QChar c) { return c.script() == QChar::Script_Latin; }

// Latin letters and the Cyrillic letters drawn the same way.
QChar cyrillicLookalike(QChar latin) {
    static const char16_t kPairs[][2] = {
        {u'A', u'А'}, {u'B', u'В'}, {u'C', u'С'}, {u'E', u'Е'}, {u'H', u'Н'}, {u'K', u'К'}, {u'M', u'М'},
        {u'O', u'О'}, {u'P', u'Р'}, {u'T', u'Т'}, {u'X', u'Х'}, {u'a', u'а'}, {u'c', u'с'}, {u'e', u'е'},
        {u'o', u'о'}, {u'p', u'р'}, {u'x', u'х'}, {u'y', u'у'}};
    for (const auto& pair : kPairs) {
        if (latin.unicode() == pair[0]) return QChar(pair[1]);
    }
    // A null character means there is no look-alike; the table is case-sensitive, so "K" has one
    // and "k" has none.
    return {};
}

// Calls visit(start, length) for each run of letters.
template <typename Visit>
void forEachWord(const QString& text, Visit visit) {
    qsizetype start = -1;
    // The loop runs one step past the end, so that a word reaching the end of the text is still
    // reported.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool letter = i < text.size() && text[i].isLetter();
        if (letter && start < 0) start = i;
        if (!letter && start >= 0) {
            visit(start, i - start);
            start = -1;
        }
    }
}

// Letters of other scripts set neither flag and do not make a word mixed.
bool mixed(QStringView word) {
    bool cyrillic = false, latin = false;
    for (QChar c : word) {
        cyrillic |= isCyrillic(c);
        latin |= isLatin(c);
    }
    return cyrillic && latin;
}

}  // namespace

QStringList mixedScriptWords(const QString& text) {
    QStringList words;
    forEachWord(text, [&](qsizetype start, qsizetype length) {
        const QStringView word = QStringView(text).mid(start, length);
        if (mixed(word)) words << word.toString();
    });
    return words;
}

QString withCyrillicLookalikes(const QString& text) {
    QString out = text;
    forEachWord(text, [&](qsizetype start, qsizetype length) {
        if (!mixed(QStringView(text).mid(start, length))) return;
        // The whole word is checked before anything is written, so it is converted completely or
        // not at all. The return leaves only this word; the walk goes on with the next.
        for (qsizetype i = start; i < start + length; ++i) {
            if (isLatin(text[i]) && cyrillicLookalike(text[i]).isNull()) return;  // a word of two scripts indeed
        }
        for (qsizetype i = start; i < start + length; ++i) {
            if (const QChar lookalike = cyrillicLookalike(text[i]); isLatin(text[i]) && !lookalike.isNull()) {
                // Each replacement is one unit for one, so positions in the source text hold in
                // the copy too.
                out[i] = lookalike;
            }
        }
    });
    return out;
}

}  // namespace veredan
