#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "common/drawing_records.h"

namespace veredan::bench {

// The list every coordinate reader hands over, made and freed alone: one
// point record per point with a designation and two numbers (the record is
// the program's, with all its fields; making and freeing them is part of any
// reader's cost).
inline void MakeAndFreePointList(benchmark::State& state, int count) {
    for (auto _ : state) {
        std::vector<PointRecord> points;
        points.reserve(count);
        for (int i = 0; i < count; ++i) {
            PointRecord point;
            point.pointName = QString::number(i % 50 + 1);
            point.x = i;
            point.y = i;
            points.push_back(std::move(point));
        }
        benchmark::DoNotOptimize(points.data());
    }
}

}  // namespace veredan::bench
