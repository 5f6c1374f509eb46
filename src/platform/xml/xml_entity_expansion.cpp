/*
 * Measures what an entity reference would expand to before any of that text is built, then writes
 * the expanded text into a parsed tree. checkReference asks judge for a verdict on the named
 * entity, and judge works down through the entities its text refers to, storing cost, depth or
 * fault. A sound verdict's cost is added to a running total for the document. Later
 * ExpandXmlEntities walks the tree and has expand rebuild the values through expandInto. That
 * second stage reads the declarations but not the verdicts, so the limits hold only if the
 * references were checked first.
 */
#include "platform/xml/xml_entity_expansion.h"

#include <algorithm>
#include <cstring>

#include "platform/xml/xml_document.h"
#include "platform/xml/xml_reference_syntax.h"

namespace veredan {
namespace {

QString shownEntity(std::string_view name) {
    return QStringLiteral("&%1;").arg(QString::fromUtf8(name.data(), qsizetype(name.size())));
}

QString externalEntityText(std::string_view name) {
    return QStringLiteral("сущность %1 ссылается на внешний файл или адрес, такие сущности не читаются")
        .arg(shownEntity(name));
}

QString inEntityText(std::string_view name, const QString& fault) {
    return QStringLiteral("в тексте сущности %1: %2").arg(shownEntity(name), fault);
}

constexpr int kMegabyte = 1024 * 1024;

}  // namespace

// Keeps a reference to the declarations, and verdicts are keyed by the addresses of their entries,
// so the declarations must outlive this object and stay unchanged. The total limit is the larger
// of the floor and the document size: a 1 MB document may expand to 16 MB, a 40 MB one to 40 MB.
XmlEntityExpansion::XmlEntityExpansion(const XmlEntityDeclarations& declarations, std::size_t documentSize)
    : m_declarations(declarations), m_totalLimit(std::max<std::uint64_t>(kXmlEntityTotalFloor, documentSize)) {}

QString XmlEntityExpansion::checkReference(std::string_view name, const char* at, std::size_t length) {
    const auto found = m_declarations.entities.find(name);
    if (found == m_declarations.entities.end()) {
        XmlReference reference;
        reference.kind = XmlReferenceKind::Entity;
        reference.length = length;
        return XmlReferenceFaultText(reference, at);
    }
    if (found->second.external) return externalEntityText(name);
    const Verdict& verdict = judge(name, found->second, 1);
    if (verdict.state == Verdict::State::Faulty) return verdict.fault;
    // Charged again for each reference, although the verdict is computed once: three references to
    // an entity of cost 1000 add 3000.
    m_total += verdict.cost;
    if (m_total > m_totalLimit) {
        return QStringLiteral("ссылки на сущности вместе разворачиваются в текст больше %1 МБ")
            .arg(m_totalLimit / kMegabyte);
    }
    m_used = true;
    return QString();
}

// The cost and depth of an entity's expansion, judged once and kept; a
// fault found anywhere below it is its own. A fault refuses the whole
// document, so what is kept need not depend on where the entity was met.
const XmlEntityExpansion::Verdict& XmlEntityExpansion::judge(std::string_view name, const XmlEntityDeclaration& entity,
                                                            int level) {
    // The entry is stored as Judging before the text is read, which is how a cycle shows itself:
    // with a referring to b and b to a, the second call for a finds its own unfinished entry. The
    // reference into the map stays valid while nested calls insert more entries, because
    // unordered_map does not move its elements.
    const auto [slot, fresh] = m_verdicts.try_emplace(&entity);
    Verdict& verdict = slot->second;
    if (!fresh) {
        if (verdict.state != Verdict::State::Judging) return verdict;
        // Met again while its own text is being judged.
        verdict.state = Verdict::State::Faulty;
        verdict.fault = QStringLiteral("сущность %1 ссылается сама на себя").arg(shownEntity(name));
        return verdict;
    }
    const auto fail = [&verdict](const QString& fault) -> const Verdict& {
        verdict.state = Verdict::State::Faulty;
        verdict.fault = fault;
        return verdict;
    };
    const auto tooDeep = [&]() -> const Verdict& {
        return fail(QStringLiteral("сущности вложены друг в друга глубже %1 уровней").arg(kXmlEntityDepthLimit));
    };
    if (level > kXmlEntityDepthLimit) return tooDeep();
    const auto tooLong = [&]() -> const Verdict& {
        return fail(QStringLiteral("сущность %1 разворачивается в текст больше %2 МБ")
                        .arg(shownEntity(name))
                        .arg(kXmlEntityTextLimit / kMegabyte));
    };
    const char* p = entity.replacement.data();
    const char* const end = p + entity.replacement.size();
    std::uint64_t cost = 0;
    int depth = 1;
    while (p < end) {
        const auto* amp = static_cast<const char*>(std::memchr(p, '&', std::size_t(end - p)));
        const char* plain = amp ? amp : end;
        // The replacement text already has its character references replaced, so a "<" declared as
        // "&#60;" is refused here too, while "&lt;" is still a reference and passes.
        if (std::memchr(p, '<', std::size_t(plain - p))) {
            return fail(inEntityText(name, QStringLiteral("знак < (разметка в сущностях не разворачивается)")));
        }
        cost += std::uint64_t(plain - p);
        if (!amp) break;
        const XmlReference reference = ReadXmlReference(amp, end);
        p = amp + reference.length;
        switch (reference.kind) {
            case XmlReferenceKind::Predefined:
            case XmlReferenceKind::Character: cost += 1; break;
            case XmlReferenceKind::Bare:
            case XmlReferenceKind::BadCharacter: return fail(inEntityText(name, XmlReferenceFaultText(reference, amp)));
            case XmlReferenceKind::Entity: {
                const auto found = m_declarations.entities.find(reference.name);
                if (found == m_declarations.entities.end()) {
                    return fail(inEntityText(name, XmlReferenceFaultText(reference, amp)));
                }
                if (found->second.external) return fail(inEntityText(name, externalEntityText(reference.name)));
                const Verdict& inner = judge(reference.name, found->second, level + 1);
                // Passed up without another prefix, so the message names the entity where the
                // fault lies rather than the chain leading to it.
                if (inner.state == Verdict::State::Faulty) return fail(inner.fault);
                // A stored verdict returns before the level check at the top, so its depth is
                // tested here: at level 10 an inner depth of 6 reaches 16 and passes, 7 is
                // refused.
                if (level + inner.depth > kXmlEntityDepthLimit) return tooDeep();
                // The extra 1 makes references to empty entities cost something. With b as "abc",
                // the text "&b;&b;" costs (1 + 3) * 2 = 8.
                cost += 1 + inner.cost;
                depth = std::max(depth, 1 + inner.depth);
                break;
            }
        }
        if (cost > kXmlEntityTextLimit) return tooLong();
    }
    // Covers plain text after the last reference, since the loop breaks there before reaching its
    // own check.
    if (cost > kXmlEntityTextLimit) return tooLong();
    verdict.state = Verdict::State::Sound;
    verdict.cost = cost;
    verdict.depth = depth;
    return verdict;
}

// The output is cleared first, so value must not point into out.
void XmlEntityExpansion::expand(std::string_view value, bool attribute, std::string& out) const {
    out.clear();
    out.reserve(value.size());
    expandInto(value, attribute, false, 0, out);
}

// The text with its references expanded. Every declared entity met here was
// judged sound when the document's references were checked; the level bound
// only keeps a text that was not from recursing.
void XmlEntityExpansion::expandInto(std::string_view text, bool attribute, bool entityText, int level,
                                    std::string& out) const {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const auto* amp = static_cast<const char*>(std::memchr(p, '&', std::size_t(end - p)));
        const char* plain = amp ? amp : end;
        // Character references are appended separately below, so "&#10;" written in an attribute
        // value remains a line break.
        if (attribute && entityText) {
            for (; p < plain; ++p) out += (*p == '\t' || *p == '\n' || *p == '\r') ? ' ' : *p;
        } else {
            out.append(p, std::size_t(plain - p));
        }
        if (!amp) break;
        const XmlReference reference = ReadXmlReference(amp, end);
        p = amp + reference.length;
        if (reference.kind == XmlReferenceKind::Predefined || reference.kind == XmlReferenceKind::Character) {
            AppendUtf8(out, reference.code);
            continue;
        }
        const auto found = reference.kind == XmlReferenceKind::Entity ? m_declarations.entities.find(reference.name)
                                                                      : m_declarations.entities.end();
        // What cannot be expanded is copied as written. The value itself is level 0 and an
        // entity's text starts at 1, matching the levels judge counts.
        if (found == m_declarations.entities.end() || found->second.external || level >= kXmlEntityDepthLimit) {
            out.append(amp, reference.length);
            continue;
        }
        expandInto(found->second.replacement, attribute, true, level + 1, out);
    }
}

void ExpandXmlEntities(pugi::xml_node top, const XmlEntityExpansion& expansion) {
    std::string expanded;
    for (pugi::xml_node node = top; node;) {
        // Taken before the node is handled, because an emptied text node is removed below and
        // could not lead to its successor.
        const pugi::xml_node next = nextXmlNodeInSubtree(node, top);
        if (node.type() == pugi::node_element) {
            for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
                if (!std::strchr(a.value(), '&')) continue;
                expansion.expand(a.value(), true, expanded);
                a.set_value(expanded.c_str(), expanded.size());
            }
        } else if (node.type() == pugi::node_pcdata && std::strchr(node.value(), '&')) {
            // CDATA nodes have another type and are left alone, so an "&" in them stays literal.
            expansion.expand(node.value(), false, expanded);
            if (expanded.empty()) {
                node.parent().remove_child(node);
            } else {
                node.set_value(expanded.c_str(), expanded.size());
            }
        }
        node = next;
    }
}

}  // namespace veredan
