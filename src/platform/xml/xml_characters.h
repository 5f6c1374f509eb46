#pragma once

namespace veredan {

// The blanks of XML markup: space, tab, carriage return and line feed.
inline bool isXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace veredan
