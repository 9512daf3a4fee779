#pragma once
// A timeline factory holding the program's timeline classes, and timelines
// loaded from JSON text through the baked form projects use.
#include "KyFastContainerData.h"
#include "KyParseJson.h"
#include "KyScopedComponent.h"
#include "KyTimeline.h"
#include "KyTimelineFactory.h"
#include "KyTimelineRegistration.h"
#include "KyTypeRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

struct KyTimelineTestFactory {
    KyTimelineTestFactory() {
        KyTypeRegistry registry;
        registerTimelineTypes(registry);
        factory.create();
        factory.get()->init();
        factory.get()->registerAll(registry);
    }
    KyScopedComponent<KyTimelineFactory> factory;
};

// Loads `json` into `timeline` (the data stays alive with the holder).
inline std::unique_ptr<KyFastContainerData> loadTimeline(KyTimeline& timeline, const char* json) {
    auto data = std::make_unique<KyFastContainerData>(parse(json));
    timeline.load(data->getRoot());
    return data;
}

template <typename T>
T* layerAs(const KyTimeline& timeline, int32_t i) {
    return static_cast<T*>(timeline.getLayers()[size_t(i)]);
}

inline bool finite(const KyVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
