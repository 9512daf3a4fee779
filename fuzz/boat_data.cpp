// libs: ky_boats
// Boat data from the content: a BoatDB document and a driver script, as JSON
// text. Any text must load or be refused cleanly; a loaded engine always has
// a gear, and an accepted script only finite times and controls in [-1, 1].
// The boat's "Pfx" "SprayEmitter" drives a spray sheet for a few frames,
// whose mesh must stay inside its vertices and the scratch pad, and its hull
// outline (with the emitter properties of "HullEmitter") builds a hull
// emitter's table, which answers samples exactly when it has segments.
#include "KyBoatEntity.h"
#include "KyBoatTestDriver.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyPfxEmitBoatHull.h"
#include "KyPfxEmitBoatHullInstance.h"
#include "KyPfxRegistry.h"
#include "KyScratchPad.h"
#include "KySpraySheet.h"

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

    const KySpraySheetParams& params = boat.getPfx().getSprayParams();
    KySpraySheet sheet;
    sheet.configure(params);
    const KySpraySheetParams& used = sheet.getParams();
    if (used.numVertsPerSheet < 2 || used.maxSegmentCount < 0 ||
        sheet.indexOffset() > kScratchPadSize)
        std::abort();
    KyMatrix m = KyMatrix::kIdentity;
    auto* pad = static_cast<uint8_t*>(getScratchPad(kScratchPadSlotMain));
    for (int frame = 0; frame < 8; ++frame) {
        m.setTranslation(KyVector3(0.0f, float(frame), 0.0f));
        sheet.tick(m, KyVector3(1.0f, 8.0f + float(frame), 0.5f), 0.3f, KyColor(255, 255, 255, 255), 1.0f / 15.0f);
        int32_t vertices = 0, indices = 0;
        sheet.buildMesh(pad, vertices, indices);
        if (sheet.indexOffset() + uint32_t(indices) * 2 > kScratchPadSize) std::abort();
        const auto* index = reinterpret_cast<const uint16_t*>(pad + sheet.indexOffset());
        for (int32_t i = 0; i < indices; ++i)
            if (index[i] >= vertices) std::abort();
    }

    KyPfxEmitBoatHull* hull = static_cast<KyPfxEmitBoatHull*>(KyPfxEmitBoatHull::create());
    const KyPfxRegistry none;
    hull->load(doc["HullEmitter"], none);
    {
        KyPfxEmitBoatHullInstance instance;
        instance.setProcess(hull);
        KyPfxHullShape shape;
        shape.center = params.shapeCenter;
        shape.width = params.shapeWidth;
        shape.length = params.shapeLength;
        instance.attachToBoat(nullptr, shape);
        if (instance.getSegmentCount() < 0 || instance.getSegmentCount() > 2 * KyPfxEmitBoatHullInstance::kMaxSegmentsPerSide)
            std::abort();
        for (float x : {0.0f, 0.25f, 0.5f, 0.999f}) {
            KyVector3 at, normal;
            if (instance.sampleOutline(x, at, normal) != (instance.getSegmentCount() > 0)) std::abort();
        }
    }
    hull->removeRef();
    return 0;
}
