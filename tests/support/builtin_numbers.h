#pragma once

// Numbers of the built-in document definition that tests name.
namespace veredan::testing {

inline constexpr int kDrawing = 2;  // the section kind "Чертеж" (fields 57 to 75), also its tab in a new document
inline constexpr int kPoints = 58;  // the field "ЧТочки", the drawing's table of points

}  // namespace veredan::testing
