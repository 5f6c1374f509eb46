#pragma once

#include <QString>
#include <QStringList>

namespace veredan {

// Words (runs of letters) that mix Cyrillic and Latin letters, such as
// "Cубъект" typed with a Latin "C": they look right on screen but are not
// found by a search and are read wrongly aloud.
QStringList mixedScriptWords(const QString& text);

// The text with the Latin letters of each mixed word replaced by their
// Cyrillic look-alikes ("C", "o", "p", …) when every one of them has one;
// every other word as it is.
QString withCyrillicLookalikes(const QString& text);

}  // namespace veredan
