#pragma once

namespace veredan {

// Every field of every section copy is an element numbered
// (copy - 1) * 1000 + field index, copies 1 to 300, field indexes 0 to 999.

constexpr int kNoElement = -1;
constexpr int kMaxCopies = 300;
constexpr int kFieldsPerCopy = 1000;
constexpr int kElementCount = kMaxCopies * kFieldsPerCopy;  // numbers 0 to 299 999

constexpr bool isElementNumber(int number) { return number >= 0 && number < kElementCount; }
constexpr bool isCopyNumber(int copy) { return copy >= 1 && copy <= kMaxCopies; }
constexpr bool isFieldIndex(int fieldIndex) { return fieldIndex >= 0 && fieldIndex < kFieldsPerCopy; }

// kNoElement when the copy or the field index is out of range.
constexpr int elementNumber(int copy, int fieldIndex) {
    if (!isCopyNumber(copy) || !isFieldIndex(fieldIndex))
        return kNoElement;
    return (copy - 1) * kFieldsPerCopy + fieldIndex;
}

// The copy (1 to 300) and the field index of an element; -1 for a number that is no element.
constexpr int copyOfElement(int number) { return isElementNumber(number) ? number / kFieldsPerCopy + 1 : -1; }
constexpr int fieldIndexOfElement(int number) { return isElementNumber(number) ? number % kFieldsPerCopy : -1; }

}  // namespace veredan
