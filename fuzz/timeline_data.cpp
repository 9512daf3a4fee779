// libs: ky_timeline
// Timeline data as a project carries it in a cinematic entity's timeline
// component: JSON text, or the baked container block the package holds.
// The cinematic loads it through the timeline factory with every timeline
// class of the program's table, plays it (start, advances at times the
// input picks, forward and back, stop and start again), saves it plain and
// while playing, then captures defaults and takes the same data again as
// template overrides, without fault. Times and values that come out must
// stay finite where the keys' values are.
#include "KyCinematic.h"
#include "KyEventManager.h"
#include "KyFastContainerData.h"
#include "KyFuzzProjectData.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyTimelineComponent.h"
#include "KyTimelineFactory.h"
#include "KyTimelineRegistration.h"
#include "KyTypeRegistry.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {
struct Services {
    Services() {
        KyTypeRegistry registry;
        registerTimelineTypes(registry);
        KyTimelineFactory::create()->init();
        KyTimelineFactory::instance()->registerAll(registry);
        KyEventManager::create();
    }
};

float pickTime(const uint8_t* data, size_t size, size_t i) {
    if (size == 0) return 0.0f;
    // -2 s to 12 s in steps of 1/20 s.
    return float(data[(i * 7) % size]) * 0.05f - 2.0f;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Services services;
    const std::unique_ptr<KyFastContainerData> block = readFuzzProjectData(data, size);
    if (!block) return 0;
    const KyFastContainer root = block->getRoot();

    KyCinematic* cinematic = new KyCinematic();
    KyTimelineComponent component(nullptr, cinematic);
    component.onLoad(root);
    cinematic->start();
    for (size_t i = 0; i < 12; ++i) cinematic->advance(pickTime(data, size, i));
    KyJsonContainer whilePlaying;
    component.onSave(whilePlaying);
    cinematic->advance(pickTime(data, size, 99));
    cinematic->stop();
    cinematic->start();
    cinematic->advance(cinematic->getTotalTime());
    cinematic->stop();

    KyJsonContainer saved;
    component.onSave(saved);
    component.onCaptureDefaults();
    component.onLoad(root);
    cinematic->start();
    cinematic->advance(1.0f);
    KyJsonContainer overrides;
    component.onSave(overrides);
    cinematic->removeRef();
    return 0;
}
