#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/xml/xml_entity_declarations.h"

namespace veredan {

// The bounds on what entity references may make of a document, so that a
// small file cannot make a huge one ("billion laughs"): the text one
// reference expands to, how deeply entities may refer to entities, and the
// text all references of a document expand to together, which may at most
// double a document larger than the floor.
inline constexpr std::uint64_t kXmlEntityTextLimit = 1024 * 1024;
inline constexpr int kXmlEntityDepthLimit = 16;
inline constexpr std::uint64_t kXmlEntityTotalFloor = 16 * 1024 * 1024;

// Expands the internal general entities a document declares. The references
// written in the document are checked one by one, in order, before the
// document is parsed (with their place, for the message); a document whose
// references are all sound is then parsed with every reference left as
// written, and its text and attribute values are expanded here.
class XmlEntityExpansion {
public:
    XmlEntityExpansion(const XmlEntityDeclarations& declarations, std::size_t documentSize);

    // Why the reference to the entity `name` (written at `at`, `length`
    // bytes) cannot be expanded: undeclared, external, referring to itself,
    // nested too deeply, expanding to too long a text (alone or with the
    // document's references before it), or its text is not one this layer
    // expands (markup, a bare "&"). Empty when it can; it then counts
    // toward the document's total.
    QString checkReference(std::string_view name, const char* at, std::size_t length);

    // Whether some reference to a declared entity was checked and found sound.
    bool used() const { return m_used; }

    // The value the parser left as written with every reference expanded: the
    // predefined entities, character references and the declared entities.
    // In an attribute's value the blanks an entity's text brings become
    // spaces, as the parser makes those written in the value itself.
    void expand(std::string_view value, bool attribute, std::string& out) const;

private:
    struct Verdict {
        enum class State { Judging, Sound, Faulty } state = State::Judging;
        std::uint64_t cost = 0;  // bytes and references its expansion makes
        int depth = 1;           // the entity itself and the entities below it
        QString fault;
    };

    const Verdict& judge(std::string_view name, const XmlEntityDeclaration& entity, int level);
    void expandInto(std::string_view text, bool attribute, bool entityText, int level, std::string& out) const;

    const XmlEntityDeclarations& m_declarations;
    std::unordered_map<const XmlEntityDeclaration*, Verdict> m_verdicts;
    std::uint64_t m_total = 0;
    std::uint64_t m_totalLimit;
    bool m_used = false;
};

// Expands the references in every text and attribute value of the tree
// below and including top, which was parsed with references left as
// written; a text left empty is removed.
void ExpandXmlEntities(pugi::xml_node top, const XmlEntityExpansion& expansion);

}  // namespace veredan
