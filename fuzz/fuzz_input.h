#pragma once

// What every fuzz target shares: the input as text the way the program's own
// files are read, cut into parts, and prompts and status that answer nothing.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "common/cyrillic_codepages.h"
#include "platform/prompts.h"
#include "platform/text_file.h"
#include "platform/xml/xml_document.h"

namespace veredan::fuzz {

inline QByteArray bytesOf(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The lines of a program file (Windows-1251, CR LF or LF), as the readers get them.
inline QStringList fileLinesOf(const QByteArray& bytes) { return splitTextLines(decodeWindows1251(bytes)); }

// The input cut at NUL bytes into at most `parts` pieces; the last piece keeps the rest.
inline QList<QByteArray> partsOf(const QByteArray& bytes, int parts) {
    QList<QByteArray> pieces;
    qsizetype from = 0;
    while (pieces.size() + 1 < parts) {
        const qsizetype cut = bytes.indexOf('\0', from);
        if (cut < 0)
            break;
        pieces.append(bytes.mid(from, cut - from));
        from = cut + 1;
    }
    pieces.append(bytes.mid(from));
    while (pieces.size() < parts) pieces.append(QByteArray());
    return pieces;
}

// Visits the elements among the first `limit` nodes of the document, in
// document order, without recursion.
template <typename Visit>
void forEachElement(const XmlDocument& document, int limit, Visit visit) {
    const pugi::xml_node top = document.documentNode().raw();
    int visited = 0;
    for (pugi::xml_node node = top; node && visited < limit; node = nextXmlNodeInSubtree(node, top), ++visited) {
        const XmlNode element(node);
        if (element.isElement()) visit(element);
    }
}

// Every question is declined, every dialog cancelled.
class DecliningPrompts final : public Prompts {
public:
    Answer message(const MessageRequest&) override { return Answer::Cancel; }
    std::optional<QString> inputText(const QString&, const QString&) override { return std::nullopt; }
    std::optional<int> chooseColor(int) override { return std::nullopt; }
    std::optional<QFont> chooseFont(const QFont&) override { return std::nullopt; }
    FileDialogResult chooseFiles(const FileDialogRequest&) override { return {}; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return std::nullopt; }
};

}  // namespace veredan::fuzz
