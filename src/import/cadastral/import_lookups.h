#pragma once

#include <QString>

#include "platform/xml/xml_document.h"
#include "platform/xml/xml_path.h"

namespace veredan {

class DocumentDefinition;
class ImportHost;

// The occurrence-th element (from 0) at or below node that matches the last
// two steps of path, names compared by local name so that a file is searched
// as if its namespace prefixes were absent. "parent/name" matches an element
// "name" whose parent is "parent"; "owner/@attr" matches an element "owner"
// carrying the attribute "attr"; a one-step path matches the element of that
// name directly below the document. Depth-first in document order without
// recursion; the inside of a match is not searched. No element for an empty
// path or when there are fewer matches.
XmlNode FindImportElementByPath(const XmlNode& node, const QString& path, int occurrence);

// The walk of that search over one element and its subtree, continuing the
// caller's count of matches.
XmlNode FindImportElementInSubtree(const XmlNode& element, const QString& lastStep, const QString& parentStep,
                                   int occurrence, int& matchesSoFar);

// The text of the entry with that code in the named built-in dictionary; ""
// when there is none.
QString LookupDictionaryText(const DocumentDefinition& definition, const QString& code, const QString& dictionary);

// Whether the section copy named by a tab caption (its digits give the copy,
// 1 when it has none) of the section kind already holds data: a filled text
// or list, a date other than today, a table that is not empty. Captions,
// separators and check boxes never count.
bool SectionCopyHasData(const ImportHost& host, const QString& tabCaption, const QString& sectionKey);

// Whether no field of that copy of the section kind holds data: dates,
// captions, separators and check boxes never count; a table counts with any
// filled cell, "-" included.
bool IsSectionCopyEmpty(const ImportHost& host, const QString& sectionKey, int copy);

}  // namespace veredan
