#pragma once

#include "import/coordinates/coordinate_file_content.h"

namespace veredan {

// Puts the contours of read points in the form the import writes them, as
// the content asks: numbered "(1)", "(2)", ... when it has two or more
// contours, derived from repeated first points, ordered by their
// designations, or left as the reader made them.
void ArrangeImportedContours(CoordinateFileContent& content);

}  // namespace veredan
