#pragma once
// Draws one animated model for its entity (short name "AnimatedModel"): a 3D
// draw component (reflect off, shadow on) owning the model instance and the
// animated skeleton that poses it. The owner adds animation controls to the
// skeleton, advances and builds it, then calls updatePose once a frame and
// updateTransform whenever it moves.
//
// Distance d for every draw: from the pass's eye to the centre of the
// component's world bounds; nothing is drawn, and no shadow cast, at or
// beyond "Draw Distance". The colour handed to the instance is "Color" with
// red, green and blue times "Additive Alpha" and alpha times "Alpha", each
// rounded half away from zero and held to 0..255. Main thread.
#include "Ky3dDrawComponent.h"
#include "KyAnimatedModelInstance.h"
#include "KyColor.h"
#include "KyMatrix.h"

#include <cfloat>
#include <string>

class KyAnimatedSkeleton;
struct Ky3dLayoutDrawParams;

class Ky3dDrawAnimatedModelComponent : public Ky3dDrawComponent {
public:
    static const KyTypeRecord kTypeRecord;

    explicit Ky3dDrawAnimatedModelComponent(KyEntity* owner);
    ~Ky3dDrawAnimatedModelComponent() override;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    const char* getShortName() const override { return "AnimatedModel"; }
    void onLoadFinished() override { onModelAssetChanged(); }
    void onPostLoad() override;
    void onPreRelease() override;

    // Loads "Model Asset" into the instance, refreshes the bounds and, after
    // post-load, makes the skeleton's pose; with "HighQualityScreenShots"
    // (false when the configuration lacks it) always the nearest level.
    void onModelAssetChanged();
    void updatePose();
    void updateTransform(const KyMatrix& world);
    void draw(const KyGfxDrawParams& params);
    void drawShadow(const KyGfxDrawShadowParams& params);
    void drawLayout(const Ky3dLayoutDrawParams& params);

    static KyColor scaleColor(const KyColor& color, float alpha, float additiveAlpha);

    const KyMatrix& getTransform() const { return transform; }

    std::string modelAssetName;
    KyColor color{255, 255, 255, 255};
    float alpha = 1.0f;
    float additiveAlpha = 1.0f;
    float drawDistance = FLT_MAX;
    KyAnimatedModelInstance modelInstance;
    KyAnimatedSkeleton* animatedSkeleton = nullptr;
    KyMatrix transform;

private:
    float distanceFromEye(const KyVector3& eye) const;
    void dropSkeleton();
    void makeSkeleton();
};
