#pragma once
// Reference count of the device's textures and render targets, with the
// object model's interface (addRef, removeRef, refCount): the creator holds
// the first reference; every further holder adds one and removes it when
// done; the last removeRef deletes the object. Release device objects on the
// thread that owns the device.
#include <cstdint>

class KyGfxResource {
public:
    KyGfxResource(const KyGfxResource&) = delete;
    KyGfxResource& operator=(const KyGfxResource&) = delete;

    void addRef() { ++refCount; }
    // Deletes the object when this drops the last reference.
    void removeRef() {
        if (refCount-- == 1) delete this;
    }

    int32_t refCount = 1;

protected:
    KyGfxResource() = default;
    virtual ~KyGfxResource() = default;
};
