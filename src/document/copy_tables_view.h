#pragma once

namespace veredan {

// The window's per-copy tables as the file writers read them: section kinds
// are indexes of the definition, copies 1 to 300.
class CopyTablesView {
public:
    virtual ~CopyTablesView() = default;
    virtual int copyCount(int kind) const = 0;
    virtual bool copyPresent(int kind, int copy) const = 0;
};

}  // namespace veredan
