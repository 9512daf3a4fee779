#pragma once
// The two models of one drawn part of a boat (its hull, or its driver): the
// animated model drawn near and the static one beyond a start distance, both
// painted through one patch; the animated model is posed by its own
// skeleton, which may carry a turn clip held at a steering fraction and
// further clips its owner adds. The boat's visual, the replayed boat and the
// replayed boat's driver all draw through this. Main thread only.
#include "KyAabb.h"
#include "KyColor.h"
#include "KyHook.h"
#include "KyMatrix.h"
#include "KyModelPatch.h"

#include <memory>
#include <functional>
#include <string>
#include <vector>

class KyAnimatedModelInstance;
class KyAnimatedSkeleton;
class KyAnimation;
class KyAnimationControl;
class KySkeleton;
class KyTexture;
class KyStaticModelInstance;
struct KyGfxDrawParams;
struct KyGfxDrawShadowParams;

class KyBoatModelSet {
public:
    // What a draw call drew.
    enum Drawn { kNone = 0, kAnimated = 1, kStatic = 2 };

    KyBoatModelSet();
    ~KyBoatModelSet();
    KyBoatModelSet(const KyBoatModelSet&) = delete;
    KyBoatModelSet& operator=(const KyBoatModelSet&) = delete;

    // Loads the named models (empty names keep what is loaded) and builds a
    // skeleton over the animated model's; the turn clip, when named and
    // found, is added to it with time factor 0. Earlier clips are dropped.
    void loadModels(const std::string& animated, const std::string& staticName, const std::string& turnClip);
    // Shows a bare skeleton as the animated model (no scenes) and builds a
    // skeleton over it, dropping every clip; `turnClip` (may be null) becomes
    // the turn clip. Null leaves the animated model empty. Tests and tools
    // that have no model assets.
    void useSkeleton(KySkeleton* skeleton, KyAnimation* turnClip = nullptr);
    // Another clip on the skeleton, time factor 0; null without a skeleton
    // or when the clip is missing. The set keeps it until the next load.
    KyAnimationControl* addClip(const std::string& name);

    // Holds the turn clip at `turnFraction` (0 full left, 1 full right) of
    // its length, advances and builds the skeleton, poses the animated
    // model and swaps its matrix buffers; `beforeSwap` (may be empty) may
    // change the pose's matrices first.
    void tickPose(float dt, float turnFraction,
                  const std::function<void(KyAnimatedModelInstance&)>& beforeSwap = {});
    void setColor(const KyColor& color);
    void paint(const KyColor& color1, const KyColor& color2, const KyColor& color3);
    // As paint, and the patch's "DecalTexture" = the composite of the decal
    // and racing number in the three colours. When none is built the entry
    // is still set, empty, so that drawing unbinds the texture a boat drawn
    // before left bound (the paint shader then shows the paint alone).
    void paint(const KyColor& color1, const KyColor& color2, const KyColor& color3, const std::string& decalName,
               int32_t racingNumber);

    struct Hooks {
        // The composite decal texture of a paint, one reference for the
        // caller, or null; the game's graphics utility provides it.
        KyHook<KyTexture*(const std::string& decalName, int32_t racingNumber, const KyColor& color1,
                          const KyColor& color2, const KyColor& color3)>
            createDecalTexture{"KyBoatModelSet.createDecalTexture"};
    };
    static Hooks& hooks();

    // The model for an eye at distance d: none beyond `drawDistance`, the
    // static one beyond `staticStart` unless `keepAnimated`, else the
    // animated one. Exactly at a distance the nearer choice holds.
    static Drawn choose(float d, float staticStart, float drawDistance, bool keepAnimated);
    Drawn draw(const KyMatrix& world, const KyGfxDrawParams& params, float d, float staticStart, float drawDistance,
               bool keepAnimated = false);
    Drawn drawShadow(const KyMatrix& world, const KyGfxDrawShadowParams& params, float d, float staticStart,
                     float drawDistance, bool keepAnimated = false);
    // Reflections: the static model only.
    void drawStatic(const KyMatrix& world, const KyGfxDrawParams& params, float d);

    // The animated model's bounds when it has one, else the static model's.
    KyAabb getLocalBounds() const;

    KyAnimatedModelInstance& getAnimatedModel() const { return *m_animated; }
    KyStaticModelInstance& getStaticModel() const { return *m_static; }
    KyAnimatedSkeleton* getSkeleton() const { return m_skeleton; }
    KyAnimationControl* getTurnControl() const { return m_turn; }
    KyModelPatch& getPatch() { return m_patch; }

private:
    void releaseClips();

    std::unique_ptr<KyAnimatedModelInstance> m_animated;
    std::unique_ptr<KyStaticModelInstance> m_static;
    KyAnimatedSkeleton* m_skeleton = nullptr;  // one reference
    KyAnimationControl* m_turn = nullptr;      // also in m_clips
    std::vector<KyAnimationControl*> m_clips;  // one reference each
    KyModelPatch m_patch;
};
