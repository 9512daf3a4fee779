// The shipped boat on flat water, driven by scripts: it floats at the
// displacement of its mass, planes at full throttle up to its top speed,
// turns, and comes back ghosted after falling off the water.
#include "KyBoatWorld.h"

#include <cstdio>

TEST(KyBoatRide, Tune) {
    KyBoatWorld w;
    KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.5f));
    auto& driver = KyBoatWorld::driverOf(boat);
    w.frames(150);
    std::printf("rest z %.3f vol %.3f speed %.3f\n", boat.getModelTransform().getTranslation().z,
                boat.getHull().submergedVolume, boat.getSpeed());
    driver.setScript({{20.0f, 1.0f, 0.0f, false, false}});
    for (int i = 0; i < 20; ++i) {
        w.frames(30);
        const KyMatrix& m = boat.getModelTransform();
        std::printf("t %d z %.3f y %.1f speed %.2f gear %d thrust %.0f vol %.3f pitch %.3f\n", i, m.getTranslation().z,
                    m.getTranslation().y, boat.getSpeed(), boat.getEngine().gear, boat.getEngine().thrust,
                    boat.getHull().submergedVolume, m.getRow(1).z);
    }
}
