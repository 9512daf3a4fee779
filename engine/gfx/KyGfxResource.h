#pragma once
// Reference count of the device's textures and render targets: the creator
// receives one reference; every further holder adds one and removes it when
// done; the object deletes itself when the last one goes. Device objects are
// released on the thread that owns the device.
#include <cassert>
#include <cstdint>

class KyGfxResource {
public:
    KyGfxResource(const KyGfxResource&) = delete;
    KyGfxResource& operator=(const KyGfxResource&) = delete;

    void addReference() { ++m_references; }
    // Deletes the object when this was the last reference.
    void removeReference() {
        assert(m_references > 0);
        if (--m_references == 0) delete this;
    }
    int32_t getReferenceCount() const { return m_references; }

protected:
    KyGfxResource() = default;
    virtual ~KyGfxResource() = default;

private:
    int32_t m_references = 1;
};
