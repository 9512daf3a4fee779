#pragma once
// A static model that can fly apart. Setting the model cuts its main scene
// into pieces, one per top-level node, or one piece for a scene without
// nodes. startBreak gives every piece a random linear velocity (drawn in the
// frame of the hit, plus the hit's velocity), a random spin and damping from
// the program-wide generator, seven draws per piece in piece order; then
// updatePieces moves them under this instance's own gravity (not the physics
// world's) with their damping. Pieces draw from the main scene only, with the
// instance's colour: an alpha below 255 draws opaque materials faded. Main
// thread except the part callback.
#include "KyAabb.h"
#include "KyBreakableModelPiece.h"
#include "KyColor.h"
#include "KyMatrix.h"
#include "KyVector3.h"

#include <string>
#include <vector>

class KyGfxStaticScene;
class KyStaticModelAsset;
struct KyGfxDrawParams;
struct KyGfxScenePart;

class KyBreakableModelInstance {
public:
    KyBreakableModelInstance() = default;
    KyBreakableModelInstance(const KyBreakableModelInstance&) = delete;
    KyBreakableModelInstance& operator=(const KyBreakableModelInstance&) = delete;
    ~KyBreakableModelInstance();

    // Loads the model through the asset factory and builds the pieces; an
    // empty or unknown name leaves the instance empty. False when empty.
    bool setModelAsset(const std::string& name);
    // Releases the model and the pieces; waits for the frame in flight first.
    void clear();

    void startBreak(const KyMatrix& world, const KyVector3& hitVelocity);
    // Steps every piece by dt and merges its world box into `bounds`.
    void updatePieces(float dt, KyAabb& bounds);
    void drawPieces(const KyGfxDrawParams& params) const;

    KyStaticModelAsset* getModel() const { return m_model; }
    bool isSinglePiece() const { return m_singlePiece; }
    int getPieceCount() const { return int(m_pieces.size()); }
    const KyBreakableModelPiece& getPiece(int i) const { return m_pieces[size_t(i)]; }

    KyVector3 minLinearVelocity{-5.0f, -5.0f, 5.0f};
    KyVector3 maxLinearVelocity{5.0f, 5.0f, 10.0f};
    KyVector3 minAngularVelocity{-3.14159265f, -3.14159265f, -3.14159265f};
    KyVector3 maxAngularVelocity{3.14159265f, 3.14159265f, 3.14159265f};
    float minDamping = 0.0f;
    float maxDamping = 0.0f;
    float gravity = 9.806f;
    KyColor color{255, 255, 255, 255};
    float rejectionScale = 1.0f;

private:
    void onModelSet();
    void onModelReleased();
    static void updateTransform(KyBreakableModelPiece& piece);
    void queuePart(const KyGfxScenePart& part, const KyMatrix& matrix, const KyGfxDrawParams& params) const;

    KyStaticModelAsset* m_model = nullptr;
    bool m_singlePiece = false;
    std::vector<KyBreakableModelPiece> m_pieces;
};
