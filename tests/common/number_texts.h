#pragma once

#include <optional>

namespace veredan::testing {

// Number texts as they are typed or pasted into table cells (spreadsheets of
// a Russian locale group digits with U+00A0 or U+202F), each with the value
// ReadWholeNumber reads it as, or none.
struct NumberText {
    const char16_t* text;
    std::optional<double> value;
};
inline const NumberText kNumberTexts[] = {
    {u"512000.5", 512000.5},
    {u"512000,5", 512000.5},
    {u" -12 ", -12.0},
    {u"+3", 3.0},
    {u".5", 0.5},
    {u"5.", 5.0},
    {u"512 000,50", 512000.5},
    {u"654\u00A0244,75", 654244.75},
    {u"2\u202F204\u202F567,125", 2204567.125},
    {u"\t654 244.75\t", 654244.75},
    {u"- 12,5", -12.5},
    {u"1234567890.123", 1234567890.123},
    {u"0.1234567890123456789", 0.1234567890123456789},
    {u"-0", 0.0},
    {u"1e5", std::nullopt},
    {u"1,5E-3", std::nullopt},
    {u"2d3", std::nullopt},
    {u"12345678901", std::nullopt},
    {u"12345678901234567890", std::nullopt},
    {u"-12345678901,5", std::nullopt},
    {u"654з18,22", std::nullopt},
    {u"12a", std::nullopt},
    {u"сто", std::nullopt},
    {u"1.2.3", std::nullopt},
    {u"12,3,4", std::nullopt},
    {u"1.5,2", std::nullopt},
    {u"5-", std::nullopt},
    {u"+-5", std::nullopt},
    {u"12,5 м", std::nullopt},
    {u"", std::nullopt},
    {u"-", std::nullopt},
    {u",", std::nullopt},
    {u"\u00A0", std::nullopt},
};

}  // namespace veredan::testing
