/*
 * Ties an open descriptor to one owning object: moving hands it on and leaves -1 behind, and the
 * destructor closes whatever is still held.
 */
#pragma once

#include <unistd.h>

#include <utility>

namespace veredan {

// An open file descriptor that is closed once, when its owner goes.
class UniqueDescriptor {
public:
    UniqueDescriptor() = default;
    explicit UniqueDescriptor(int descriptor) : m_descriptor(descriptor) {}
    UniqueDescriptor(UniqueDescriptor&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}
    UniqueDescriptor& operator=(UniqueDescriptor&& other) noexcept {
        // Moving onto itself without this check would set the descriptor to -1 before reset sees
        // it, leaving it open with no owner.
        if (this != &other) reset(std::exchange(other.m_descriptor, -1));
        return *this;
    }
    ~UniqueDescriptor() { reset(); }

    int get() const { return m_descriptor; }
    bool valid() const { return m_descriptor >= 0; }
    void reset(int descriptor = -1) {
        if (m_descriptor >= 0) ::close(m_descriptor);
        m_descriptor = descriptor;
    }

private:
    int m_descriptor = -1;
};

}  // namespace veredan
