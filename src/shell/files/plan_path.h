#pragma once

#include <QString>

namespace veredan {

// The plan file a path names, links resolved: "via/plan.vrd" through a linked
// folder, "./plan.vrd" and "a/../plan.vrd" all name the file where it really
// lies. A file not there yet (a plan about to be saved) is named in its real
// folder; a path whose folder is none either is only made absolute and clean.
QString RealPlanPath(const QString& path);

// Whether two paths name one plan file, however each is written: the same
// file on disk (device and number, so a folder mounted at two places counts
// once), or, for a file not there yet, the same name in the same folder.
bool SamePlanFile(const QString& first, const QString& second);

// Where a symbolic link under the path's own name leads (made absolute), or
// "" where the name is no link: the name is looked at, not followed.
QString LinkUnderName(const QString& path);

}  // namespace veredan
