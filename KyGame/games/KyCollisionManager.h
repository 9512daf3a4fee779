#pragma once
// Collision sounds and effects of the boats that local humans drive. A new contact of such a boat's body plays a
// one-shot impact chosen by the surface that was hit, scaled by the closing
// speed; while the boat keeps sliding along something, a looping scrape per
// pair of bodies and surfaces follows the sliding speed and stops in the
// first tick the contact is gone. Other boats stay silent.
//
// onContact runs on the physics thread during the step and only appends to
// the impact queue and reads the scrapes; the tick runs in "Decision",
// between "DynamicsSync" and "DynamicsKick", so the two never overlap and no
// lock is taken.
#include "KyGlobalContactCallback.h"
#include "KyMatrix.h"
#include "KySystemComponent.h"
#include "KyVector3.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class KyAlEventInstance;
class KyBoatEntity;
class KyContactManager;
class KyPfxEmitFountainInstance;
class KyPfxSystemInstance;
class KyRigidBody;

class KyCollisionManager final : public KySystemComponentT<KyCollisionManager>, public KyGlobalContactCallback {
public:
    static constexpr const char* kComponentName = "KyCollisionManager";
    static constexpr int kMaxNameLength = 63;

    struct KyImpactRecord {
        int surface = 0;
        KyMatrix effectMatrix;
        float intensity = 0.0f;
    };
    struct KyScrapeRecord {
        KyRigidBody* body0 = nullptr;
        KyRigidBody* body1 = nullptr;
        int surface0 = 0;
        int surface1 = 0;
        bool touched = false;
        KyAlEventInstance* sound = nullptr;  // owned; null when the surface has none
        uint32_t effect = 0;  // handle of a pooled effect; 0 when the surface has none
    };

    ~KyCollisionManager() override;

    // Adds itself as global contact callback and ticks in "Decision".
    bool init();
    // Fills the four name tables from the dynamics' "Surfaces" records.
    void postInit() override;
    void release() override;

    void onContact(KyContactInfo& info) override;
    void tick(float step);
    // Drops the queued impacts and ends every scrape at once. Games call it
    // when they end.
    void clear();

    // One name per surface index: prefix + the record's cell, cut to 63
    // characters; empty when the cell is.
    void loadSurfaceNames(const KyContactManager& surfaces);

    // (closing speed - 2.5 m/s) / 32.5 m/s in [0, 1] along `normal`; 0 when a
    // body takes no contact response.
    static float impactIntensity(const KyRigidBody& a, const KyRigidBody& b, const KyVector3& point,
                                 const KyVector3& normal);
    // Where a boat's collision effect sits for a contact point and normal.
    static KyMatrix effectMatrix(const KyBoatEntity& boat, const KyVector3& point, const KyVector3& normal);

    const std::vector<std::string>& getImpactSounds() const { return m_impactSounds; }
    const std::vector<std::string>& getScrapeSounds() const { return m_scrapeSounds; }
    const std::vector<std::string>& getImpactEffects() const { return m_impactEffects; }
    const std::vector<std::string>& getScrapeEffects() const { return m_scrapeEffects; }
    const std::vector<KyImpactRecord>& getQueuedImpacts() const { return m_impacts; }
    const std::vector<KyScrapeRecord>& getScrapes() const { return m_scrapes; }

private:
    void playImpacts();
    void updateScrapes();
    void endScrape(KyScrapeRecord& scrape);
    static KyAlEventInstance* createSound(const std::string& path);
    // A pooled effect (idle) by handle; 0 without a name or a particle manager.
    static uint32_t createEffect(const std::string& path);
    // The effect's instance while its handle resolves.
    static KyPfxSystemInstance* findEffect(uint32_t handle);
    static void placeEffect(KyPfxSystemInstance& effect, const KyMatrix& transform);
    // Every fountain emitter of the effect, whose factors scale what it lays.
    static void forEachFountain(KyPfxSystemInstance& effect,
                                const std::function<void(KyPfxEmitFountainInstance&)>& f);

    std::vector<std::string> m_impactSounds, m_scrapeSounds, m_impactEffects, m_scrapeEffects;
    std::vector<KyImpactRecord> m_impacts;
    std::vector<KyScrapeRecord> m_scrapes;
    bool m_initialised = false;
};
