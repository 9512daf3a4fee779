// libs: ky_cinematics
// The timelines of UI cinematics and AR overlays as project data carries
// them: JSON text, or the baked container block the package holds. The data
// loads into the UI cinematic of a cinematic entity that has a few named
// elements below it, and into a 2D and a 3D AR overlay, through the timeline
// factory with every timeline class of the program's table (the game's
// actors too). Each plays: the entity's cinematic starts, advances forward
// and back and draws; the overlays are prepared for two viewports at times
// and distances the input picks, without fault.
#include "Ky2dAREntity.h"
#include "Ky3dAREntity.h"
#include "KyCinematicsRegistration.h"
#include "KyContainerEntity.h"
#include "KyEventManager.h"
#include "KyFastContainerData.h"
#include "KyFuzzProjectData.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyTimeline.h"
#include "KyTimelineFactory.h"
#include "KyTimelineRegistration.h"
#include "KyTypeRegistry.h"
#include "KyUICinematic.h"
#include "KyUICinematicEntity.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {
struct Services {
    Services() {
        KyTypeRegistry registry;
        registerTimelineTypes(registry);
        registerCinematicsTypes(registry);
        KyTimelineFactory::create()->init();
        KyTimelineFactory::instance()->registerAll(registry);
        KyEventManager::create();
        KyUICinematicIF::create = &KyUICinematic::createForOwner;
    }
};

float pick(const uint8_t* data, size_t size, size_t i, float scale, float base) {
    return size == 0 ? base : float(data[(i * 11) % size]) * scale + base;
}

void playOverlay(KyAREntity* overlay, const KyFastContainer& root, const uint8_t* data, size_t size) {
    overlay->getTimeline()->load(root);
    overlay->finishLoad(nullptr, 0x811c9dc5u);
    overlay->postLoad();
    for (size_t i = 0; i < 8; ++i) {
        float alpha = 0.0f;
        // Distances 0..255 m, times -1..24.5 s, viewports 0 and 1.
        if (overlay->prepareViewport(int32_t(i % 2), pick(data, size, i, 1.0f, 0.0f), pick(data, size, i + 3, 0.1f, -1.0f),
                                     alpha) &&
            overlay->isA<Ky2dAREntity>())
            static_cast<KyUICinematic*>(overlay->getTimeline())->draw();
        if (i == 4) overlay->disable();
    }
    overlay->preRelease();
    overlay->removeRef();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Services services;
    const std::unique_ptr<KyFastContainerData> block = readFuzzProjectData(data, size);
    if (!block) return 0;
    const KyFastContainer root = block->getRoot();

    auto* owner = new KyUICinematicEntity();
    owner->setName("Owner");
    for (const char* name : {"Title", "Box", "Item1"}) {
        auto* child = new KyContainerEntity();
        child->setName(name);
        owner->addChild(child);
    }
    if (KyUICinematicIF* cinematic = owner->getCinematic()) static_cast<KyUICinematic*>(cinematic)->load(root);
    owner->finishLoad(nullptr, 0x811c9dc5u);
    owner->postLoad();
    owner->start();
    for (size_t i = 0; i < 10; ++i) {
        owner->tick(pick(data, size, i, 0.05f, -1.0f));
        if (KyUICinematicIF* cinematic = owner->getCinematic()) cinematic->draw();
    }
    owner->preRelease();
    owner->removeRef();

    playOverlay(new Ky2dAREntity(), root, data, size);
    playOverlay(new Ky3dAREntity(), root, data, size);
    return 0;
}
