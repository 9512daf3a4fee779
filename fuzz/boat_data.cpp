// libs: ky_boats
// Boat data from the content: a BoatDB document and a driver script, as JSON
// text. Any text must load or be refused cleanly; a loaded engine always has
// a gear, and an accepted script only finite times and controls in [-1, 1].
#include "KyBoatEntity.h"
#include "KyBoatTestDriver.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    KyJsonContainer doc;
    KyJsonReader reader;
    if (!reader.loadFromString(doc, text)) return 0;

    std::vector<KyBoatTestDriver::Step> script;
    std::string error;
    if (KyBoatTestDriver::parseScript(doc["Script"], script, error)) {
        for (const KyBoatTestDriver::Step& s : script)
            if (!std::isfinite(s.duration) || s.duration < 0.0f || !(std::fabs(s.throttle) <= 1.0f) ||
                !(std::fabs(s.steering) <= 1.0f))
                std::abort();
    }

    KyBoatEntity boat;
    boat.driverType = "Human";
    boat.boatName = "Test";
    boat.createDriver();
    boat.reloadData(doc);
    if (boat.getEngine().getGearCount() < 1) std::abort();
    boat.getHull().touchingWater = true;
    boat.controls.throttle = 1.0f;
    boat.getEngine().tick(1.0f / 30.0f);
    if (boat.getEngine().gear < 0 || boat.getEngine().gear >= boat.getEngine().getGearCount()) std::abort();
    return 0;
}
