#pragma once

#include <QString>

namespace veredan {

// Where a field or column key of a request template is read from in a
// request document. The key names the element's path; keys written for the
// documents folder carry "Input_Data/Documents/" or "InputData/Documents/",
// which the document itself leaves out; "&" joins alternative paths that all
// hold the same value, so the first one is read.
QString RequestReadPath(const QString& key);

// A read path split into the element and, for a path with "@", the element's
// attribute: the element is the path before "/@", the attribute's name the
// text after the first "@" (of this path only, so a key with alternatives
// names the attribute of its first one).
struct RequestReadAddress {
    QString elementPath;
    QString attributeName;
    bool isAttribute = false;
};
RequestReadAddress RequestFieldAddress(const QString& key);

// The text of a stored request or fragment with the cell tag "<ENTER>" as a
// line break.
QString WithRequestLineBreaks(QString text);

}  // namespace veredan
