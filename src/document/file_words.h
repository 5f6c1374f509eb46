#pragma once

#include <QString>

#include "common/program_names.h"

namespace veredan {

// Words and numbers shared by the program's own files: the document file and
// the value-list files start with the same header line.
inline const QString kFileHeaderWord = QStringLiteral("Вередан:RovivadizidivezezIzor");
inline const QString kFileHeaderNumber = QStringLiteral("207");

// The header line: the word, "207" and the program version, each quoted.
QString fileHeaderLine();

}  // namespace veredan
