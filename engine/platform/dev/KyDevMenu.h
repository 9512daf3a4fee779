#pragma once
// The development menu's registration point: entries by path, for example
// "GfxComposer/Show Shadow Maps" or "TickManager/" and a tick phase name,
// bound to the caller's variables. This platform has no menu: entries are
// accepted and the bound variables keep their values.
#include "KySystemComponent.h"

#include <cstdint>
#include <functional>

class KyDevMenu final : public KySystemComponentT<KyDevMenu> {
public:
    static constexpr const char* kComponentName = "KyDevMenu";
    // A choice list ends with an entry whose name is null.
    struct Choice {
        const char* name;
        int32_t value;
    };

    bool init() { return true; }
    void addBool(const char* /*path*/, bool& /*value*/) {}
    void addInt(const char* /*path*/, int32_t& /*value*/, int32_t /*min*/, int32_t /*max*/) {}
    void addFloat(const char* /*path*/, float& /*value*/, float /*min*/, float /*max*/) {}
    void addIntChoice(const char* /*path*/, int32_t& /*value*/, const Choice* /*choices*/) {}
    void addCommand(const char* /*path*/, std::function<void()> /*command*/) {}
    void addSeparator(const char* /*path*/) {}
    void removeEntry(const char* /*path*/) {}
    void removeEntries(const void* /*owner*/) {}
    void refresh() {}
};
