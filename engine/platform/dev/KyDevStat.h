#pragma once
// The development statistics pages' registration point: pages by name and
// screen rectangle ("TickManager", "DrawManager", "GfxSort", "Gfx", "Audio",
// "CollisionManager", "Recorder"). This platform shows no page: no page is
// ever the current one.
#include "KySystemComponent.h"

class KyDevStat final : public KySystemComponentT<KyDevStat> {
public:
    static constexpr const char* kComponentName = "KyDevStat";

    bool init() { return true; }
    void addPage(const char* /*name*/, float /*x*/, float /*y*/, float /*width*/, float /*height*/) {}
    // Null: no page is current.
    const char* getCurrentPage() const { return nullptr; }
    // False: no page is current.
    bool isCurrentPage(const char* /*name*/) const { return false; }
    // Clears the page and prints `text` on it; nothing without a page.
    void printPage(const char* /*name*/, const char* /*text*/) const {}
};
