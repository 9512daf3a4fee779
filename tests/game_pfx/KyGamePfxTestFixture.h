#pragma once
// The quad particle fixture with the game's boat effect classes registered
// as the program registers them, and the boat doubles the effects read.
#include "KyGamePfxRegistration.h"
#include "KyPfxBoatLink.h"
#include "KyPfxEmitBoatHullInstance.h"
#include "KyPfxQuadTestFixture.h"
#include "KyTypeRegistry.h"

class KyGamePfxTestFixture : public KyPfxQuadTestFixture {
protected:
    void SetUp() override {
        KyPfxQuadTestFixture::SetUp();
        KyTypeRegistry table;
        registerGamePfxTypes(table);
        KyPfxRegistry& registry = m_pfx->getRegistry();
        for (const KyTypeRegistry::PfxClass& c : table.getPfxClasses()) {
            if (!c.processClass) registry.registerPattern(c.patternClass, c.displayName, c.createPattern);
            else registry.registerProcess(c.patternClass, c.processClass, c.displayName, c.createProcess);
        }
    }
};

// A boat standing in for the effect controller.
class KyTestBoatLink final : public KyPfxBoatLink, public KyPfxEmitBoatHullInstance::BoatIF {
public:
    float getThrottle() const override { return throttle; }
    KyVector3 getPosition() const override { return transform.getTranslation(); }
    KyVector3 getLinearVelocity() const override { return velocity; }
    float getSubmergedVolume() const override { return submergedVolume; }
    void getTransform(KyMatrix& out) override { out = transform; }
    void getLinearVelocity(KyVector3& out) override { out = velocity; }
    bool isInWater() override { return inWater; }

    float throttle = 1.0f;
    float submergedVolume = 1.0f;
    bool inWater = true;
    KyVector3 velocity;
    KyMatrix transform = KyMatrix::kIdentity;
};
