#pragma once

#include <QByteArray>
#include <QString>

namespace veredan {

class OfficePackage;

// The name the filled documents give the drawing's picture.
inline constexpr const char* kDrawingPictureName = "veredan_drawing";

// Small edits of the package parts that every filled office document needs.

// A template's content type made a document's: ODF text template -> text,
// Word template -> document, spreadsheet template -> workbook. Applied to
// "mimetype", the ODF manifest and "[Content_Types].xml".
QByteArray documentContentType(QByteArray bytes);

// A frame whose text begins with the word "Чертеж" (any case, leading
// blanks ignored) is where the drawing's picture goes.
bool isDrawingFrameText(const QString& text);

// The media type of a picture by its extension (lower case, no dot).
QString imageMediaType(const QString& extension);

// "[Content_Types].xml" with a Default entry for the picture's extension,
// unless it has one already.
QByteArray withImageContentType(QByteArray contentTypes, const QString& extension);

// The relationships part of ownerPart (as the package has it, or a new one)
// with a relationship id -> target of that type added.
QByteArray relationshipsWith(const OfficePackage& package, const QString& ownerPart, const QString& id,
                             const QString& type, const QString& target);
// The same with an image relationship.
QByteArray relationshipsWithImage(const OfficePackage& package, const QString& ownerPart, const QString& id,
                                  const QString& target);

}  // namespace veredan
