#pragma once
// The particle effects of one boat: a hull effect and six lists of attached
// effects (thrust, speed, draft, boost, submerge, transformed), switched on
// and off from the boat's state, placed every tick on a bone of the boat or
// driver model or on the boat itself, ticked, drawn, and bounded together
// for the boat's draw bounds. Effects come from the particle service and are
// created only in start, never per frame; lists switch on state changes.
// Main thread only (build tick and drawing).
#include "KyAabb.h"
#include "KyMatrix.h"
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

class KyBoatPfxController {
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

    explicit KyBoatPfxController(KyBoatEntity& boat) : m_boat(boat) {}
    ~KyBoatPfxController() { stop(); }
    KyBoatPfxController(const KyBoatPfxController&) = delete;
    KyBoatPfxController& operator=(const KyBoatPfxController&) = delete;

    // The object "Pfx" of a BoatDB entry; absent keys keep their value,
    // entry arrays append. Entries are read only while the particle service
    // runs.
    void load(const KyJsonContainer& pfx);
    // Creates the effects (those that cannot be made leave their list) and
    // starts the thrust effects and the hull effect. Either model may be null.
    void start(const BoneSource* boatModel = nullptr, const BoneSource* driverModel = nullptr);
    // Releases every effect and empties the lists.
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
    bool hasBounds() const { return m_bounds.min.x < 3.4028235e38f; }

private:
    void releaseAll();
    void switchList(List list, bool on, bool hardKill);
    KyMatrix entryMatrix(const Entry& e, const KyMatrix& model, const KyMatrix& velocityFrame) const;

    KyBoatEntity& m_boat;
    std::array<std::vector<Entry>, kListCount> m_lists;
    std::array<bool, kListCount> m_on{};
    std::string m_hullEffectName;
    KyPfxSystemInstanceIF* m_hull = nullptr;
    const BoneSource* m_boatModel = nullptr;
    const BoneSource* m_driverModel = nullptr;
    KyAabb m_bounds{KyVector3(3.4028235e38f, 3.4028235e38f, 3.4028235e38f),
                    KyVector3(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f)};
};
