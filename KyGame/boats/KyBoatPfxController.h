#pragma once
// The particle effects of one boat: a hull effect and six lists of attached
// effects (thrust, speed, draft, boost, submerge, transformed), switched on
// and off from the boat's state, placed every tick on a bone of the boat or
// driver model or on the boat itself, ticked, drawn, and bounded together
// for the boat's draw bounds. Effects come from the particle service and are
// created only in start, never per frame; lists switch on state changes.
// It also owns the boat's spray sheet ("SprayEmitter"), links the boat into
// the thrust plumes and fountains of its effects, and attaches itself to the
// hull effect's emitters with the spray's hull outline; they read the boat
// through it, from the copies the decision tick made.
// Main thread only (build tick and drawing).
#include "KyAabb.h"
#include "KyMatrix.h"
#include "KyPfxBoatLink.h"
#include "KyPfxEmitBoatHullInstance.h"
#include "KySpraySheet.h"
#include "KySpraySheetParams.h"
#include "KyVector3.h"
#include "KyVector4.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class KyBoatEntity;
class KyJsonContainer;
class KyPfxSystemInstanceIF;
struct KyGfxDrawParams;

class KyBoatPfxController final : public KyPfxEmitBoatHullInstance::BoatIF, public KyPfxBoatLink {
public:
    enum List : int32_t { kThrust, kSpeed, kDraft, kBoost, kSubmerge, kTransformed, kListCount };

    struct Entry {
        std::string effect;
        KyMatrix offset = KyMatrix::kIdentity;  // "RotOffset" (degrees) then "PosOffset" (m)
        std::string boatBone, driverBone;
        bool velOrient = false;
        int32_t boatBoneIndex = -1, driverBoneIndex = -1;
        KyPfxSystemInstanceIF* instance = nullptr;
    };

    // The levels the boat's build tick works out each frame, and the body's
    // velocity and the hull's submersion as the decision tick copied them
    // (the build tick runs while the next physics step may).
    struct Levels {
        float soaring = 0.0f;
        float draft = 0.0f;
        KyVector4 effectColor{1.0f, 1.0f, 1.0f, 1.0f};
        float transformPosition = 0.0f;  // 1: fully transformed
        KyVector3 velocity;              // m/s
        float submergedFraction = 0.0f;
        float submergedVolume = 0.0f;    // m^3
        float throttle = 0.0f;           // effective, [-1, 1]
    };

    // A model's bones: index by name (-1 when none) and model-space matrix.
    class BoneSource {
    public:
        virtual ~BoneSource() = default;
        virtual int32_t findBone(const char* name) const = 0;
        virtual bool getBoneMatrix(int32_t index, KyMatrix& out) const = 0;
    };

    // One effect entry: "Effect", "PosOffset", "RotOffset" (degrees),
    // "BoatBone", "DriverBone", "VelOrient".
    static Entry readEntry(const KyJsonContainer& e);
    // The frame looking along `velocity` (up +Z) at the model's position;
    // the model matrix when the velocity has no direction.
    static KyMatrix velocityFrame(const KyMatrix& model, const KyVector3& velocity);
    // Puts an entry's effect (without bones) at its offset from the velocity
    // frame ("VelOrient") or from the model.
    static void placeEntry(const Entry& e, const KyMatrix& model, const KyMatrix& velocityFrame);

    explicit KyBoatPfxController(KyBoatEntity& boat) : m_boat(boat) {}
    ~KyBoatPfxController() { stop(); }
    KyBoatPfxController(const KyBoatPfxController&) = delete;
    KyBoatPfxController& operator=(const KyBoatPfxController&) = delete;

    // The object "Pfx" of a BoatDB entry; absent keys keep their value,
    // entry arrays append, "SprayEmitter" reads over the spray parameters. Entries are read only while the particle service
    // runs.
    void load(const KyJsonContainer& pfx);
    // Creates the effects (those that cannot be made leave their list), links
    // the boat into them, attaches the hull effect and starts it and the
    // thrust effects, and configures the spray sheet. Either model may be null.
    void start(const BoneSource* boatModel = nullptr, const BoneSource* driverModel = nullptr);
    // Releases every effect, empties the lists, resets the spray sheet and
    // its parameters.
    void stop();
    void tick(float dt, const Levels& levels);
    // Normal pass; the draft effects only in the viewport following this boat.
    void draw(const KyGfxDrawParams& params, bool viewportFollowsBoat);

    const std::vector<Entry>& getEntries(List list) const { return m_lists[size_t(list)]; }
    bool isOn(List list) const { return m_on[size_t(list)]; }
    const std::string& getHullEffectName() const { return m_hullEffectName; }
    KyPfxSystemInstanceIF* getHullEffect() const { return m_hull; }
    // Empty (min FLT_MAX) until an effect reports bounds.
    const KyAabb& getBounds() const { return m_bounds; }
    const KySpraySheetParams& getSprayParams() const { return m_sprayParams; }
    const KySpraySheet& getSpraySheet() const { return m_spray; }

    // The hull emitters' view of the boat.
    void getTransform(KyMatrix& out) override;
    void getLinearVelocity(KyVector3& out) override { out = m_levels.velocity; }
    bool isInWater() override { return m_levels.submergedVolume >= 1.1920929e-7f; }
    // The thrust effects' view of the boat.
    float getThrottle() const override { return m_levels.throttle; }
    KyVector3 getPosition() const override;
    KyVector3 getLinearVelocity() const override { return m_levels.velocity; }
    float getSubmergedVolume() const override { return m_levels.submergedVolume; }
    bool hasBounds() const { return m_bounds.min.x < 3.4028235e38f; }

private:
    void releaseAll();
    void switchList(List list, bool on, bool hardKill);
    KyMatrix entryMatrix(const Entry& e, const KyMatrix& model, const KyMatrix& frame) const;

    KyBoatEntity& m_boat;
    std::array<std::vector<Entry>, kListCount> m_lists;
    std::array<bool, kListCount> m_on{};
    std::string m_hullEffectName;
    KyPfxSystemInstanceIF* m_hull = nullptr;
    const BoneSource* m_boatModel = nullptr;
    const BoneSource* m_driverModel = nullptr;
    KySpraySheetParams m_sprayParams;
    KySpraySheet m_spray;
    Levels m_levels;  // as the last tick had them
    KyAabb m_bounds{KyVector3(3.4028235e38f, 3.4028235e38f, 3.4028235e38f),
                    KyVector3(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f)};
};
