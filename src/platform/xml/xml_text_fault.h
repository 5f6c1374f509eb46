#pragma once

#include <QString>
#include <cstddef>

namespace veredan {

// A place where a document's text is not well-formed although the parser took it.
struct XmlTextFault {
    std::ptrdiff_t offset = -1;  // in the UTF-8 text; -1 when there is no fault
    QString reason;              // for the user, in Russian
    bool found() const { return offset >= 0; }
};

}  // namespace veredan
