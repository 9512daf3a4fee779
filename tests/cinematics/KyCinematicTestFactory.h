#pragma once
// A timeline factory for the cinematics tests: the engine's timeline classes
// and the game's cinematic actors, as the program registers them.
#include "KyCinematicGameActorsRegistration.h"
#include "KyScopedComponent.h"
#include "KyTimelineFactory.h"
#include "KyTimelineRegistration.h"
#include "KyTypeRegistry.h"

struct KyCinematicTestFactory {
    KyCinematicTestFactory() {
        KyTypeRegistry registry;
        registerTimelineTypes(registry);
        registerCinematicGameActorTypes(registry);
        factory.create()->init();
        factory.get()->registerAll(registry);
    }
    KyScopedComponent<KyTimelineFactory> factory;
};
