#include "import/cadastral/single_land_use.h"

#include "import/cadastral/xml_names.h"

namespace veredan {
namespace {

constexpr char kSingleLandUse[] = "02";

// Whether the text below an element, joined in document order, is exactly wanted.
bool subtreeTextIs(const pugi::xml_node& element, const char* wanted) {
    const std::size_t length = std::strlen(wanted);
    std::size_t matched = 0;
    for (pugi::xml_node node = element.first_child(); node; node = nextXmlNodeInSubtree(node, element)) {
        if (node.type() != pugi::node_pcdata && node.type() != pugi::node_cdata) continue;
        const char* text = node.value();
        const std::size_t size = std::strlen(text);
        if (size > length - matched || std::memcmp(text, wanted + matched, size) != 0) return false;
        matched += size;
    }
    return matched == length;
}

}  // namespace

bool IsSingleLandUseParcel(const XmlNode& parcel) {
    if (!parcel.isElement()) return false;
    // The first attribute of that name, as XmlNode::attribute finds it.
    if (const pugi::xml_attribute name = parcel.raw().attribute("Name")) {
        return std::strcmp(name.value(), kSingleLandUse) == 0;
    }
    for (pugi::xml_node child = parcel.raw().first_child(); child; child = child.next_sibling()) {
        if (IsElementWithLocalName(child, "Name")) return subtreeTextIs(child, kSingleLandUse);
    }
    return false;
}

}  // namespace veredan
