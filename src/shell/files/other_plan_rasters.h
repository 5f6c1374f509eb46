#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "document/document_state.h"

namespace veredan {

class DocumentDefinition;

// The section copies and registered rasters of another plan file, read for
// one raster copy: copy counts, present flags and raster records in a
// DocumentState of their own (the open plan's state is never touched).
struct OtherPlanRasters {
    std::unique_ptr<DocumentState> tables = std::make_unique<DocumentState>();
    int linesNotRead = 0;  // non-empty lines after the first empty line, which ends the reading
};

// The raster path a plan file stores, as the open plan keeps it: a bare name
// (no "/" or "\") stands for the file in the program folder's "Растры"
// folder, or in the program folder itself when there is no such folder; a
// path with a folder part (also a Windows one) is kept as it stands.
QString otherPlanRasterPath(const QString& storedPath, const QString& programFolder);

// Takes the section and raster lines of another plan, a line at a time from
// nextLine (false: no line is left; every other line is passed over, a line
// the plan reader refuses is skipped, an empty line ends the reading).
OtherPlanRasters readOtherPlanRasters(const std::function<bool(QString& line)>& nextLine,
                                      const DocumentDefinition& definition, const QString& programFolder);

}  // namespace veredan
