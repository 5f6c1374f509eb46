/*
 * Splits a list of plot figures into runs that share a designation up to its bracket, and
 * separately drops figures whose area is exactly 0.
 */
#include "drawing/point_tools/parcel_groups.h"

#include <algorithm>

namespace veredan {
namespace {

QString baseName(const QString& name) {
    const qsizetype bracket = name.indexOf(QLatin1Char('('));
    return (bracket < 0 ? name : name.left(bracket)).trimmed();
}

}  // namespace

void CompactParcelArrays(std::vector<PlotFigure>& figures) {
    std::erase_if(figures, [](const PlotFigure& figure) { return figure.area == 0.0; });
}

std::vector<ParcelGroup> GroupParcelsByBaseName(const std::vector<PlotFigure>& figures) {
    std::vector<ParcelGroup> groups(1);
    if (figures.empty()) {
        groups.front().figures.emplace_back();
        return groups;
    }
    QString current = baseName(figures.front().name);
    // Each figure is compared only with the one before, so "12(1)", "12(2)", "13", "12" give three
    // groups of two, one and one figures.
    for (const PlotFigure& figure : figures) {
        const QString base = baseName(figure.name);
        if (base != current) {
            current = base;
            groups.emplace_back();
        }
        groups.back().figures.push_back(figure);
    }
    return groups;
}

}  // namespace veredan
