#pragma once

#include <optional>

namespace veredan::testing {

// Coordinate cell texts as they are typed, pasted from spreadsheets and
// other programs, or kept in stored plans, each with what every command that
// reads coordinates from a table must make of it: the coordinate it holds, or
// none; and whether it is wrong (a text that is there but is no number, which
// makes no point and is marked and named). A text holding neither is no
// value: no point, nothing wrong.
struct CoordinateCellText {
    const char16_t* text;
    std::optional<double> value;
    bool wrong = false;
};
inline const CoordinateCellText kCoordinateCellTexts[] = {
    // Plain numbers, with a decimal point or comma, signed or not.
    {u"512000.5", 512000.5},
    {u"512000,5", 512000.5},
    {u"-12", -12.0},
    {u"+3", 3.0},
    {u".5", 0.5},
    {u"0", 0.0},
    {u"1234567890.123", 1234567890.123},
    // Digits grouped by blanks, no-break (U+00A0) and narrow no-break (U+202F)
    // spaces, as spreadsheets of a Russian locale copy them.
    {u"512 000,50", 512000.5},
    {u"654\u00A0244,75", 654244.75},
    {u"2\u202F204\u202F567,125", 2204567.125},
    {u"- 12,5", -12.5},
    // Spaces, line breaks and control characters around the number.
    {u"\t654 244.75 ", 654244.75},
    {u"654244,75\n", 654244.75},
    {u"654244,75\r\n", 654244.75},
    {u"\n654244,75", 654244.75},
    {u"\u00A0654244,75\u202F", 654244.75},
    {u"\u3000" u"654244,75\u2028", 654244.75},
    {u"654244,75\x1e", 654244.75},
    // No value: nothing, a dash, only spaces and line breaks.
    {u"", std::nullopt},
    {u"-", std::nullopt},
    {u" - \r\n", std::nullopt},
    {u"   ", std::nullopt},
    {u"\u00A0", std::nullopt},
    {u"\u202F\t", std::nullopt},
    {u"\r\n", std::nullopt},
    // Texts that are there but are no number.
    {u"654з18,22", std::nullopt, true},
    {u"1e5", std::nullopt, true},
    {u"1,5E-3", std::nullopt, true},
    {u"12345678901", std::nullopt, true},
    {u"12,3,4", std::nullopt, true},
    {u"1.2.3", std::nullopt, true},
    {u"12,5 м", std::nullopt, true},
    {u"сто", std::nullopt, true},
    {u"5-", std::nullopt, true},
    {u"--", std::nullopt, true},
    {u",", std::nullopt, true},
    {u"12\n5", std::nullopt, true},
};

}  // namespace veredan::testing
