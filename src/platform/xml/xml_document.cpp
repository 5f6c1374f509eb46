#include "platform/xml/xml_document.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/large_buffers.h"
#include "platform/long_work.h"
#include "platform/xml/xml_characters.h"
#include "platform/xml/xml_declaration_check.h"
#include "platform/xml/xml_encoding.h"
#include "platform/xml/xml_entity_declarations.h"
#include "platform/xml/xml_entity_expansion.h"
#include "platform/xml/xml_load_message.h"
#include "platform/xml/xml_markup_sections.h"
#include "platform/xml/xml_reference_check.h"
#include "platform/xml/xml_structure_check.h"

namespace veredan {

QString xmlTextFromUtf8(const QByteArray& utf8) {
    // QString::fromUtf8 drops a leading U+FEFF as a byte-order mark; the file's
    // own mark was taken off before parsing, so here it is a character.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

QString xmlTextFromUtf8(const char* utf8) { return xmlTextFromUtf8(QByteArray::fromRawData(utf8, qsizetype(qstrlen(utf8)))); }

namespace {

// Line and column (both from 1, the column in characters) of a byte offset in UTF-8 text.
void placeOf(const QByteArray& utf8, qsizetype offset, int& line, int& column) {
    offset = qBound<qsizetype>(0, offset, utf8.size());
    line = 1;
    column = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++column;
        }
    }
}

// The parser's fault in words the user reads: every reason of a load is
// Russian text.
QString parseFaultText(pugi::xml_parse_status status) {
    switch (status) {
        case pugi::status_ok: return QString();
        case pugi::status_file_not_found: return QStringLiteral("файл не найден");
        case pugi::status_io_error: return QStringLiteral("ошибка чтения файла");
        case pugi::status_out_of_memory: return QStringLiteral("недостаточно памяти для разбора файла");
        case pugi::status_internal_error: return QStringLiteral("внутренняя ошибка разбора файла");
        case pugi::status_unrecognized_tag: return QStringLiteral("неизвестная разметка");
        case pugi::status_bad_pi: return QStringLiteral("ошибка в объявлении XML или инструкции обработки");
        case pugi::status_bad_comment: return QStringLiteral("ошибка в комментарии");
        case pugi::status_bad_cdata: return QStringLiteral("ошибка в разделе CDATA");
        case pugi::status_bad_doctype: return QStringLiteral("ошибка в объявлении типа документа");
        case pugi::status_bad_pcdata: return QStringLiteral("ошибка в тексте элемента");
        case pugi::status_bad_start_element: return QStringLiteral("ошибка в открывающем теге элемента");
        case pugi::status_bad_attribute: return QStringLiteral("ошибка в атрибуте элемента");
        case pugi::status_bad_end_element: return QStringLiteral("ошибка в закрывающем теге элемента");
        case pugi::status_end_element_mismatch:
            return QStringLiteral("закрывающий тег не соответствует открывающему");
        case pugi::status_append_invalid_root: return QStringLiteral("недопустимый корневой узел");
        case pugi::status_no_document_element: return QStringLiteral("в файле нет корневого элемента");
    }
    return QStringLiteral("ошибка разбора файла");
}

XmlLoadStatus failure(XmlLoadError error, const QString& reason) {
    XmlLoadStatus status;
    status.error = error;
    status.reason = reason;
    return status;
}

// Whether the bytes from offset on are the start of one UTF-8 character cut
// off by the end of the file.
bool cutUtf8CharacterAt(const QByteArray& bytes, qsizetype offset) {
    if (offset < 0 || offset >= bytes.size()) return false;
    const auto lead = static_cast<unsigned char>(bytes[offset]);
    const int length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    const qsizetype rest = bytes.size() - offset;
    if (length == 0 || rest >= length) return false;
    for (qsizetype i = offset + 1; i < bytes.size(); ++i) {
        if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) return false;
    }
    return true;
}

// Where a file that stops early stops, for its message: just after the last
// character before `end` other than a blank.
qsizetype endOfWrittenText(const QByteArray& text, qsizetype end) {
    while (end > 0 && isXmlBlank(text[end - 1])) --end;
    return end;
}

// Whether a parse fault at offset means that the text stops before the
// document is whole: no tag ends after the place the parser stopped at, or
// the comment, CDATA section, instruction or type declaration it stopped in
// is never closed.
bool endsEarly(const QByteArray& utf8, pugi::xml_parse_status status, qsizetype offset) {
    std::string_view closing = ">";
    switch (status) {
        case pugi::status_bad_comment: closing = "-->"; break;
        case pugi::status_bad_cdata: closing = "]]>"; break;
        case pugi::status_bad_pi: closing = "?>"; break;
        case pugi::status_bad_doctype: break;
        case pugi::status_no_document_element: return false;
        default: ++offset; break;  // a ">" after the place the parser stopped at
    }
    const char* const end = utf8.constData() + utf8.size();
    return !XmlClosingTextEnd(utf8.constData() + std::min(offset, utf8.size()), end, closing);
}

// Default pugixml parsing: no DOCTYPE node, no comments, no processing
// instructions, no whitespace-only text; the predefined entities and character
// references are expanded, any other entity reference is left as written.
// Parsed as a fragment, so that text outside the root element is kept as a
// node and found by the structure check rather than dropped unseen.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_fragment;

// Files are read in blocks of this size, so that progress and Cancel are
// seen several times a second.
constexpr qint64 kReadBlockBytes = 4 * 1024 * 1024;

const QString kReadingStageText = QStringLiteral("Чтение файла...");
const QString kParsingStageText = QStringLiteral("Разбор файла...");
const QString kEndsEarlyText = QStringLiteral("файл обрывается, не дойдя до конца разметки");
const QString kCannotReadText = QStringLiteral("не удалось прочитать файл");

}  // namespace

pugi::xml_node nextXmlNodeInSubtree(pugi::xml_node node, pugi::xml_node top) {
    if (!node) return {};
    if (node.first_child()) return node.first_child();
    while (node && node != top && !node.next_sibling()) node = node.parent();
    if (!node || node == top) return {};
    return node.next_sibling();
}

bool xmlNestedDeeperThan(pugi::xml_node top, int limit) {
    pugi::xml_node node = top.first_child();
    int depth = 1;
    while (node) {
        if (node.first_child()) {
            node = node.first_child();
            if (++depth > limit) return true;
            continue;
        }
        while (node && node != top && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (!node || node == top) break;
        node = node.next_sibling();
    }
    return false;
}

QByteArray printedXmlBytes(const XmlNode& document, unsigned flags, const char* indent) {
    struct Sink : pugi::xml_writer {
        QByteArray out;
        void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), qsizetype(size)); }
    } sink;
    document.raw().print(sink, indent, flags, pugi::encoding_utf8);
    return sink.out;
}

QString XmlLoadMessage(const XmlLoadStatus& status) {
    if (status.line <= 0) return status.reason;
    if (status.column <= 0) return status.reason + QStringLiteral(" (строка %1)").arg(status.line);
    return status.reason + QStringLiteral(" (строка %1, столбец %2)").arg(status.line).arg(status.column);
}

XmlNodeKind XmlNode::kind() const {
    switch (m_node.type()) {
        case pugi::node_null: return XmlNodeKind::None;
        case pugi::node_document: return XmlNodeKind::Document;
        case pugi::node_element: return XmlNodeKind::Element;
        case pugi::node_pcdata: return XmlNodeKind::Text;
        case pugi::node_cdata: return XmlNodeKind::CData;
        case pugi::node_comment: return XmlNodeKind::Comment;
        default: return XmlNodeKind::Other;
    }
}

const char* XmlNode::nameUtf8() const {
    switch (m_node.type()) {
        case pugi::node_document: return "#document";
        case pugi::node_pcdata: return "#text";
        case pugi::node_cdata: return "#cdata-section";
        case pugi::node_comment: return "#comment";
        default: return m_node.name();
    }
}

QString XmlNode::localName() const {
    const QString qualified = name();
    if (!isElement()) return qualified;
    const qsizetype colon = qualified.indexOf(QLatin1Char(':'));
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

std::vector<XmlNode> XmlNode::children() const {
    std::vector<XmlNode> nodes;
    for (pugi::xml_node child = m_node.first_child(); child; child = child.next_sibling()) {
        nodes.emplace_back(child);
    }
    return nodes;
}

std::vector<XmlAttribute> XmlNode::attributes() const {
    std::vector<XmlAttribute> list;
    for (pugi::xml_attribute a = m_node.first_attribute(); a; a = a.next_attribute()) {
        list.push_back({xmlTextFromUtf8(a.name()), xmlTextFromUtf8(a.value())});
    }
    return list;
}

// An unprefixed name also finds the attribute written with a prefix when none
// is written without: files bind their namespaces to prefixes of their own.
namespace {

bool sameName(const char* name, std::string_view wanted) {
    return std::strncmp(name, wanted.data(), wanted.size()) == 0 && name[wanted.size()] == '\0';
}

// The attribute named `wanted` (UTF-8, no NUL inside); an unprefixed name also
// finds the attribute written with a prefix when none is written without.
std::optional<QString> findAttribute(const pugi::xml_node& node, std::string_view wanted) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        if (sameName(a.name(), wanted)) return xmlTextFromUtf8(a.value());
    }
    // A file may write the attribute with a prefix of its own; a namespace
    // declaration is no attribute of the data.
    if (wanted.find(':') != std::string_view::npos) return std::nullopt;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char* qualified = a.name();
        const char* colon = std::strchr(qualified, ':');
        if (!colon || std::strncmp(qualified, "xmlns:", 6) == 0) continue;
        if (sameName(colon + 1, wanted)) return xmlTextFromUtf8(a.value());
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> XmlNode::attribute(const QString& name) const {
    const QByteArray wanted = name.toUtf8();
    if (wanted.contains('\0')) return std::nullopt;
    return findAttribute(m_node, std::string_view(wanted.constData(), std::size_t(wanted.size())));
}

std::optional<QString> XmlNode::attribute(QLatin1StringView name) const {
    for (const char c : name) {
        if (c == '\0' || static_cast<unsigned char>(c) >= 0x80) return attribute(QString(name));
    }
    return findAttribute(m_node, std::string_view(name.data(), std::size_t(name.size())));
}

QString XmlNode::text() const {
    const auto type = m_node.type();
    if (type == pugi::node_pcdata || type == pugi::node_cdata) return xmlTextFromUtf8(m_node.value());
    if (type != pugi::node_element && type != pugi::node_document) return QString();
    // Walk the subtree without recursion: a deep file must not exhaust the stack.
    QByteArray joined;
    for (pugi::xml_node node = m_node.first_child(); node; node = nextXmlNodeInSubtree(node, m_node)) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) joined.append(node.value());
    }
    return xmlTextFromUtf8(joined);
}

void XmlDocument::clear() {
    m_doc.reset();
    m_buffer = QByteArray();
}

XmlLoadStatus XmlDocument::loadFile(const QString& path, qint64 maxBytes, WorkProgress* progress) {
    clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return failure(XmlLoadError::CannotRead, kCannotReadText);
    }
    const QString tooLarge = QStringLiteral("файл больше %1 байт").arg(maxBytes);
    if (file.size() > maxBytes) return failure(XmlLoadError::TooLarge, tooLarge);
    if (progress) progress->beginStage(kReadingStageText, file.size());
    // One buffer of the file's size, filled a block at a time so that the
    // reading can be followed and stopped.
    QByteArray bytes;
    bytes.resize(file.size());
    // Fresh memory costs a page fault per small page as the reading fills it:
    // for a file of 100 MB that takes longer than the copying itself.
    AdviseLargePages(bytes.constData(), std::size_t(bytes.size()));
    qint64 filled = 0;
    while (filled < bytes.size()) {
        if (progress && progress->cancelRequested()) return failure(XmlLoadError::Cancelled, QString());
        const qint64 got = file.read(bytes.data() + filled, qMin<qint64>(kReadBlockBytes, bytes.size() - filled));
        if (got < 0) return failure(XmlLoadError::CannotRead, kCannotReadText);
        if (got == 0) break;
        filled += got;
        if (progress) progress->advance(filled);
    }
    bytes.truncate(filled);
    // A file that grew meanwhile is read on, up to one byte past the limit.
    char more[16 * 1024];
    while (filled == bytes.size() && filled <= maxBytes) {
        const qint64 got = file.read(more, qMin<qint64>(qint64(sizeof more), maxBytes + 1 - filled));
        if (got < 0) return failure(XmlLoadError::CannotRead, kCannotReadText);
        if (got == 0) break;
        bytes.append(more, qsizetype(got));
        filled += got;
    }
    if (filled > maxBytes) return failure(XmlLoadError::TooLarge, tooLarge);
    file.close();
    // Converting, checking and parsing report no count: the bar waits rather
    // than stand full while they run.
    if (progress && progress->cancelRequested()) return failure(XmlLoadError::Cancelled, QString());
    if (progress) progress->beginStage(kParsingStageText, 0);
    const XmlLoadStatus parsed = parseOwned(std::move(bytes), [&path, maxBytes] {
        QFile again(path);
        return again.open(QIODevice::ReadOnly) ? again.read(maxBytes) : QByteArray();
    });
    if (parsed.ok() && progress && progress->cancelRequested()) {
        clear();
        return failure(XmlLoadError::Cancelled, QString());
    }
    return parsed;
}

XmlLoadStatus XmlDocument::loadBytes(const QByteArray& bytes) {
    return parseOwned(bytes, [&bytes] { return bytes; });
}

XmlLoadStatus XmlDocument::parseOwned(QByteArray bytes, const std::function<QByteArray()>& original) {
    clear();
    XmlUtf8Conversion converted = convertXmlToUtf8(bytes);
    if (!converted.ok) {
        XmlLoadStatus status = failure(
            converted.unknownEncoding ? XmlLoadError::UnknownEncoding : XmlLoadError::InvalidBytes, converted.reason);
        if (converted.badOffset >= 0) placeOf(bytes, converted.badOffset, status.line, status.column);
        if (!converted.unknownEncoding && cutUtf8CharacterAt(bytes, converted.badOffset)) {
            // The cut character is not written: the file ends before it.
            status.error = XmlLoadError::Malformed;
            status.reason = kEndsEarlyText;
            placeOf(bytes, endOfWrittenText(bytes, converted.badOffset), status.line, status.column);
        }
        return status;
    }
    // A UTF-8 file converts to the very bytes it was read into: release this
    // reference so the buffer below is the only one and is parsed where it lies.
    bytes = QByteArray();
    m_buffer = std::move(converted.utf8);
    // The parser writes into the buffer: it is made the only copy before
    // anything points into it.
    char* const text = m_buffer.data();
    const auto size = std::size_t(m_buffer.size());
    // What the parser takes although it is not well-formed, and the entity
    // references it would keep as written, are looked for first, while the
    // text is still as written; the first such fault in the text counts.
    XmlTextFault fault;
    const auto note = [&fault](XmlTextFault found) {
        if (found.found() && (!fault.found() || found.offset < fault.offset)) fault = std::move(found);
    };
    if (converted.misplacedDeclaration) note(FirstMisplacedXmlDeclaration(text, size));
    const XmlEntityDeclarations declarations = ReadXmlEntityDeclarations(text, size);
    note(declarations.fault);
    XmlEntityExpansion entities(declarations, size);
    note(FirstUnsoundXmlReference(text, size, entities));
    // References to declared entities are expanded after parsing, from the
    // values as written: the parser then leaves every reference alone.
    const unsigned options = entities.used() ? kParseOptions & ~pugi::parse_escapes : kParseOptions;
    const pugi::xml_parse_result parsed = m_doc.load_buffer_inplace(text, size, options, pugi::encoding_utf8);
    // The text as written, converted as the buffer was: the parser wrote into the buffer.
    const auto originalText = [&original] { return convertXmlToUtf8(original()).utf8; };
    if (parsed && !fault.found()) {
        const XmlTextFault structure = FirstXmlStructureFault(m_doc, text, size, originalText);
        if (!structure.found()) {
            if (entities.used()) ExpandXmlEntities(m_doc, entities);
            return {};
        }
        clear();
        XmlLoadStatus status = failure(XmlLoadError::Malformed, structure.reason);
        placeOf(originalText(), qsizetype(structure.offset), status.line, status.column);
        return status;
    }
    clear();
    // The place is counted on the text as it was.
    const QByteArray written = originalText();
    const auto offset = qsizetype(parsed.offset);
    if (!parsed && (!fault.found() || offset < fault.offset)) {
        if (endsEarly(written, parsed.status, offset)) {
            XmlLoadStatus status = failure(XmlLoadError::Malformed, kEndsEarlyText);
            placeOf(written, endOfWrittenText(written, written.size()), status.line, status.column);
            return status;
        }
        XmlLoadStatus status = failure(XmlLoadError::Malformed, parseFaultText(parsed.status));
        placeOf(written, offset, status.line, status.column);
        return status;
    }
    XmlLoadStatus status = failure(XmlLoadError::Malformed, fault.reason);
    placeOf(written, qsizetype(fault.offset), status.line, status.column);
    return status;
}

}  // namespace veredan
