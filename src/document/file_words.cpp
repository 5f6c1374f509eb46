/*
 * Passes the three header parts to JoinQuotedFields in their fixed order.
 */
#include "document/file_words.h"

#include "common/cell_escaping.h"

namespace veredan {

QString fileHeaderLine() {
    return JoinQuotedFields({kFileHeaderWord, kFileHeaderNumber, kProgramVersion});
}

}  // namespace veredan
