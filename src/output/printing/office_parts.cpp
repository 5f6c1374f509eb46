/*
 * Edits the parts of an office package on the way from a template to a filled document. Content
 * types are changed by text replacement on the raw bytes, while relationships are parsed, extended
 * by one element and printed again. The functions return the new bytes and leave the package as it
 * was, so the caller has to store each result itself.
 */
#include "output/printing/office_parts.h"

#include "platform/office/office_package.h"
#include "platform/xml/xml_document.h"

namespace veredan {

QByteArray documentContentType(QByteArray bytes) {
    bytes.replace("opendocument.text-template", "opendocument.text");
    bytes.replace("wordprocessingml.template.main+xml", "wordprocessingml.document.main+xml");
    bytes.replace("spreadsheetml.template.main+xml", "spreadsheetml.sheet.main+xml");
    return bytes;
}

bool isDrawingFrameText(const QString& text) {
    return text.trimmed().toUpper().startsWith(QStringLiteral("ЧЕРТЕЖ"));
}

QString imageMediaType(const QString& extension) {
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg")) return QStringLiteral("image/jpeg");
    if (extension == QLatin1String("bmp")) return QStringLiteral("image/bmp");
    if (extension == QLatin1String("gif")) return QStringLiteral("image/gif");
    if (extension == QLatin1String("tif") || extension == QLatin1String("tiff")) return QStringLiteral("image/tiff");
    return QStringLiteral("image/png");
}

QByteArray withImageContentType(QByteArray contentTypes, const QString& extension) {
    // The closing quote is part of the search, so "tif" is not taken as present because of "tiff".
    // A second Default for one extension would break the package format.
    if (contentTypes.contains(QStringLiteral("Extension=\"%1\"").arg(extension).toUtf8())) return contentTypes;
    const QByteArray entry = QStringLiteral("<Default Extension=\"%1\" ContentType=\"%2\"/>")
                                 .arg(extension, imageMediaType(extension))
                                 .toUtf8();
    // The entry goes in as the last child of the root; bytes without a closing Types tag come back
    // unchanged.
    contentTypes.replace("</Types>", entry + "</Types>");
    return contentTypes;
}

QByteArray relationshipsWith(const OfficePackage& package, const QString& ownerPart, const QString& id,
                             const QString& type, const QString& target) {
    const QString relsPart = relationshipsPartOf(ownerPart);
    XmlDocument rels;
    QString error;
    // An existing part that cannot be read is treated like a missing one: the new relationship
    // then starts a fresh list.
    if (!package.hasPart(relsPart) || !package.readXml(relsPart, rels, &error)) {
        rels.loadBytes("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>");
    }
    // The id is added as given, so the caller must choose one that the part does not use yet.
    pugi::xml_node relationship = rels.rootElement().raw().append_child("Relationship");
    relationship.append_attribute("Id") = id.toUtf8().constData();
    relationship.append_attribute("Type") = type.toUtf8().constData();
    relationship.append_attribute("Target") = target.toUtf8().constData();
    return printedXmlBytes(rels.documentNode(), pugi::format_raw);
}

QByteArray relationshipsWithImage(const OfficePackage& package, const QString& ownerPart, const QString& id,
                                  const QString& target) {
    return relationshipsWith(package, ownerPart, id,
                             QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/image"),
                             target);
}

}  // namespace veredan
