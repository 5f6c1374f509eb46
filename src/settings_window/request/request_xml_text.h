#pragma once

#include <QString>

namespace veredan {

class XmlDocument;
class XmlNode;

// The longest request or fragment text the window parses (in UTF-8 bytes).
inline constexpr qsizetype kMaxRequestTextBytes = 64LL * 1024 * 1024;

// Parses a request text or an XML fragment as the window keeps them: the
// undeclared schema prefixes get their placeholder declarations first, and
// the text is read as the characters it holds (an encoding named in its
// declaration does not apply to a text). No DTD is read and no entity other
// than the predefined ones is expanded. False when the text is empty, too
// long or does not parse.
bool ParseRequestXml(QString text, XmlDocument& document);

// The node with its content as XML text, compact.
QString RequestXmlText(const XmlNode& node);

}  // namespace veredan
