#pragma once
// The development console's registration point: code registers console
// commands here; this platform has no console, so nothing runs them.
#include "KySystemComponent.h"

#include <functional>

class KyDevConsole final : public KySystemComponentT<KyDevConsole> {
public:
    static constexpr const char* kComponentName = "KyDevConsole";
    using Command = std::function<void(const char* arguments)>;

    bool init() { return true; }
    void addCommand(const char* /*name*/, const char* /*help*/, Command /*command*/) {}
};
