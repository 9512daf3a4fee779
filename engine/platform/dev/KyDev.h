#pragma once
// The development root, listed at start-up but never initialised. Its one
// text stays empty on this platform.
#include "KySystemComponent.h"
#include "KyVector3.h"

#include <string>

class KyDev final : public KySystemComponentT<KyDev> {
public:
    static constexpr const char* kComponentName = "KyDev";

    const std::string& getText() const { return m_text; }
    // A label in the world at `position`; this platform draws none.
    void printWorldText(const KyVector3& /*position*/, const char* /*text*/) {}

private:
    std::string m_text;
};
