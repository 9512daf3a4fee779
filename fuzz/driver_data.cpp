// libs: ky_boats
// Driver data from the content, as one JSON text: {"Skeleton": bone array,
// "RagdollDB": {...}, "DriverDB": {...}}. Any text must build a ragdoll or be
// refused with the ragdoll left empty, read its bones back within the
// skeleton, and give a driver whose crash ends in a recovery.
#include "KyBoatEntity.h"
#include "KyBoatTestDriver.h"
#include "KyFastContainerData.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyRagdoll.h"
#include "KySkeleton.h"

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

    KySkeleton* skeleton = new KySkeleton();
    const bool haveSkeleton = skeleton->loadSource(doc["Skeleton"]) && skeleton->getBoneCount() > 0;
    const KyJsonContainer& ragdolls = doc["RagdollDB"];
    if (haveSkeleton && ragdolls.hasMember("Default")) {
        KyFastContainerData type(ragdolls["Default"]);
        KyRagdoll ragdoll;
        if (ragdoll.create(skeleton, type.getRoot(), nullptr, KyRagdollIF::CreateParams())) {
            for (int32_t u : ragdoll.getUnboundBones())
                if (u <= 0 || u >= skeleton->getBoneCount()) std::abort();
            std::vector<KyMatrix> bones(size_t(skeleton->getBoneCount()), KyMatrix::kIdentity);
            ragdoll.getBoneMatrices(KyMatrix::kIdentity, bones.data(), int32_t(bones.size()));
        } else if (ragdoll.getBodyCount() != 0 || ragdoll.getConstraintCount() != 0) {
            std::abort();
        }
    }

    KyBoatEntity boat;
    boat.driverType = "Human";
    boat.createDriver();
    KyDriverEntity* driver = boat.getDriverEntity();
    if (!driver) std::abort();
    driver->setDriver("Test", doc["DriverDB"], &ragdolls);
    if (haveSkeleton) driver->useSkeleton(skeleton, &ragdolls);
    skeleton->removeRef();
    driver->onPostLoad();
    driver->startRagdoll();
    driver->tick(1.0f / 30.0f);
    if (std::string(driver->getStateName()) != "Ragdoll") std::abort();
    driver->onRecovered();
    driver->tick(1.0f / 30.0f);
    if (std::string(driver->getStateName()) != "Drive") std::abort();
    driver->tickAnimation(1.0f / 30.0f);
    driver->onPreRelease();
    return 0;
}
