#pragma once

#include <QString>

namespace veredan {

// File-name and path helpers. Paths use "/" as separator; there are no
// drive letters.

// Removes from a file name or path every character that may not stand where it
// stands, and sets badCharacter to the first one found ("" when none): the
// forbidden characters are checked in the order " : < > | ? * / \ (then [ and
// ] when brackets is set), each from left to right. A double quote is allowed
// except at the first and the last position, "/" except at the last position;
// the others are allowed nowhere. Positions are judged in the name as given.
QString CheckFileNameChars(const QString& name, QString& badCharacter, bool brackets);

// True when the extension of the file name (the text after the last point of
// its last path part), in lower case, is "pdf" in PDF mode, or one of "jpg",
// "dwg", "tiff", "tif" otherwise. A name without an extension gives false.
bool IsAttachmentExtension(const QString& fileName, bool pdfMode);

// The path in canonical form: "\" turned into "/", blanks at both ends
// trimmed, no trailing "/" (a lone "/" stays), no doubled "/".
QString NormalizeFolderPath(const QString& path);

// The folder part of a path as typed, "/" and "\\" alike, without the last
// separator ("/" for a file at the root, "" for a bare name); and the name
// after the last separator.
QString FolderPartOf(const QString& path);
QString FileNamePartOf(const QString& path);

// A path that is not empty and names an existing folder.
bool IsExistingFolder(const QString& path);

// Makes the folder the process's current directory; false (and the current
// directory unchanged) when it does not exist or cannot be entered.
bool SetWorkingFolder(const QString& path);

// Turns every "*" into a blank, trims the blanks at both ends and leaves no
// two blanks together. The caller's variable receives the result.
QString NormalizeSpaces(QString& text);
QString NormalizeSpaces(const QString& text);

}  // namespace veredan
