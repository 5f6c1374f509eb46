#pragma once

#include <QString>
#include <cstdint>

namespace veredan {

// The number in round brackets at the end of a file's base name:
// "Отчет (12).doc" gives 12; no number, an empty or non-numeric one gives 0.
std::int32_t GetBracketNumber(const QString& path);

// Replaces path with the newest numbered copy in its folder: for ".../Отчет.doc"
// with "Отчет.doc", "Отчет (2).doc" and "Отчет (7).doc" beside it, ".../Отчет (7).doc".
// Names are compared ignoring letter case. Answers true when at least one
// matching file exists.
bool LatestNumberedFileName(QString& path);

}  // namespace veredan
