#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace veredan::testing {

// The name a row of a parametrized test takes from its words ("killed once the backup was cut" becomes
// "KilledOnceTheBackupWasCut"): each word begins with a capital, and what GoogleTest allows in no name (blanks,
// punctuation) is left out. Rows of one table must differ in their words: GoogleTest refuses two rows of one name.
inline std::string CaseName(std::string_view words) {
    std::string name;
    bool wordStarts = true;
    for (const char c : words) {
        const auto letter = static_cast<unsigned char>(c);
        if (!std::isalnum(letter)) {
            // An apostrophe stays within its word ("backup's" is "Backups").
            wordStarts = wordStarts || c != '\'';
            continue;
        }
        name += wordStarts ? char(std::toupper(letter)) : c;
        wordStarts = false;
    }
    return name;
}

}  // namespace veredan::testing
