#pragma once

namespace veredan {

// Names compared and split as the parser's own bytes. Loops rather than
// strchr and strcmp: names are short, most differ in their first bytes, and
// a walk of a large plan asks millions of times.

// The first ':' of a name, null when it has none.
inline const char* FirstColonOfXmlName(const char* name) {
    for (; *name != '\0'; ++name) {
        if (*name == ':') return name;
    }
    return nullptr;
}

// Whether two names are the same, byte for byte.
inline bool SameXmlNameBytes(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

}  // namespace veredan
