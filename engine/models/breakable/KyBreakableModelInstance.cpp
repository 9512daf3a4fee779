/*
 * Simulates the fragments of a static model and queues their draw commands. setModelAsset creates
 * one piece per scene node, or a single piece for a scene without nodes, and startBreak gives each
 * a start placement and random velocities. updatePieces then integrates the motion and rebuilds
 * each matrix, which drawPieces passes to queuePart for culling and sorting. Pieces and nodes are
 * matched by index, so the piece list must be rebuilt whenever the model changes. Drawing is
 * deferred: the callbacks run from the sort queue and use the data blocks stored there.
 */
#include "KyBreakableModelInstance.h"

#include "KyAssetFactory.h"
#include "KyCamera.h"
#include "KyGfx.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGfxStaticScene.h"
#include "KyHash.h"
#include "KyMaterialAsset.h"
#include "KyMathUtil.h"
#include "KyModelInstance.h"
#include "KyRand.h"
#include "KyShaderProgram.h"
#include "KyStaticModelAsset.h"

#include <algorithm>
#include <cmath>

namespace {
// The command block of one piece part.
struct KyBreakablePartDraw {
    // Held by value, because the piece may have moved on by the time the command runs.
    KyMatrix model;
    // A plain pointer that keeps nothing alive, which is why clear flushes the queue before
    // releasing the model.
    KyMaterialAsset* material;
    uint32_t startIndex;
    uint32_t triangleCount;
    KyColor color;
};

const uint32_t kBreakableModelMatrixHash = hashFnv32("gModelMatrix");
const uint32_t kBreakableColorHash = hashFnv32("gColor");

void breakablePartCallback(void* data) {
    const KyBreakablePartDraw& d = *static_cast<const KyBreakablePartDraw*>(data);
    if (KyShaderProgram* program = d.material->getProgram()) {
        program->setConstantMatrix(program->getConstantByHash(kBreakableModelMatrixHash), d.model);
        program->setConstantColor4(program->getConstantByHash(kBreakableColorHash), d.color);
    }
    if (KyGfx* gfx = KyGfx::instance())
        gfx->drawIndexedPrimitive(KyGfxPrimitiveType::TriangleList, d.startIndex, d.triangleCount);
}

// The ambient-occlusion depth pass of one piece part.
struct KyBreakableDepthDraw {
    KyMatrix model;
    KyMaterialAsset* material;
    uint32_t startIndex;
    uint32_t triangleCount;
};

void breakableDepthCallback(void* data) {
    const KyBreakableDepthDraw& d = *static_cast<const KyBreakableDepthDraw*>(data);
    // The depth pass hands its matrix to the material instead of setting a shader constant by
    // hash.
    d.material->setDepthModelMatrix(d.model);
    if (KyGfx* gfx = KyGfx::instance())
        gfx->drawIndexedPrimitive(KyGfxPrimitiveType::TriangleList, d.startIndex, d.triangleCount);
}

// r = 0 gives a and r = 1 gives b; from 2 to 6, r = 0.25 gives 3.
float lerpBreakable(float a, float b, float r) { return a + (b - a) * r; }
}  // namespace

KyBreakableModelInstance::~KyBreakableModelInstance() { clear(); }

bool KyBreakableModelInstance::setModelAsset(const std::string& name) {
    KyAssetFactory* factory = KyAssetFactory::instance();
    // An empty name or an absent factory gives null, which simply unloads the current model.
    KyStaticModelAsset* model =
        (name.empty() || !factory) ? nullptr : factory->createAsset<KyStaticModelAsset>(name.c_str());
    clear();
    m_model = model;
    if (m_model) onModelSet();
    return m_model != nullptr;
}

void KyBreakableModelInstance::clear() {
    if (m_model) {
        // Queued commands still name the model's materials.
        if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
        if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->releaseAsset(m_model);
        m_model = nullptr;
    }
    // Runs even when no model was set, so the pieces are dropped in either case.
    onModelReleased();
}

void KyBreakableModelInstance::onModelSet() {
    m_pieces.clear();
    const KyGfxStaticScene* scene = m_model ? m_model->getMainScene() : nullptr;
    if (!scene) return;
    const std::vector<KyGfxSceneNode>& nodes = scene->getNodes();
    // A scene without nodes has its geometry directly in its parts, so the whole model flies as
    // one piece.
    m_singlePiece = nodes.empty();
    if (m_singlePiece) {
        KyBreakableModelPiece& piece = m_pieces.emplace_back();
        piece.localBounds = scene->getBounds();
        piece.center = piece.localBounds.getCenter();
        return;
    }
    // Piece i belongs to node i; startBreak and drawPieces rely on this.
    m_pieces.resize(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        m_pieces[i].localBounds = nodes[i].bounds;
        m_pieces[i].center = nodes[i].bounds.getCenter();
    }
}

void KyBreakableModelInstance::onModelReleased() {
    m_pieces.clear();
    m_singlePiece = false;
}

void KyBreakableModelInstance::updateTransform(KyBreakableModelPiece& piece) {
    // Centre the node's geometry on the origin, turn it, place it.
    KyMatrix r = KyMathUtil::eulerAnglesToMatrix(piece.rotation);
    r.setTranslation(piece.position);
    KyMatrix toCentre;
    toCentre.setTranslation(-piece.center);
    // The left matrix applies first. With centre (2, 0, 0), position (10, 0, 0) and no rotation,
    // the point (3, 0, 0) moves to (1, 0, 0) and then to (11, 0, 0). Without the first step a
    // piece would swing around the model's origin instead of its own centre.
    piece.transform = toCentre * r;
}

void KyBreakableModelInstance::startBreak(const KyMatrix& world, const KyVector3& hitVelocity) {
    // The axes for the linear velocity ranges, so a spread can be set relative to the direction of
    // the hit.
    const KyMatrix hit = KyMathUtil::buildOrientationMatrix(hitVelocity, KyVector3(0, 0, 1));
    const KyGfxStaticScene* scene = m_model ? m_model->getMainScene() : nullptr;
    KyRand& rand = KyRand::global();
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        KyBreakableModelPiece& piece = m_pieces[i];
        // Node space to model space, then to the world; a single piece has no node transform.
        const KyMatrix n = (m_singlePiece || !scene) ? world : scene->getNodes()[i].transform * world;
        // Starting from the transformed centre, updateTransform rebuilds n exactly when n is only
        // a rotation and a translation, so the pieces begin where the intact model stood.
        piece.position = n.transformPoint(piece.center);
        piece.rotation = KyMathUtil::matrixToEulerAngles(n);
        float r[7];
        // Draws all seven numbers up front: 0 to 2 for linear velocity, 3 to 5 for angular
        // velocity and 6 for damping. Each piece thus takes the same share of the global sequence.
        for (float& v : r) v = rand.rand();
        const KyVector3& lo = minLinearVelocity;
        const KyVector3& hi = maxLinearVelocity;
        piece.linearVelocity = hit.getRow(0) * lerpBreakable(lo.x, hi.x, r[0]) +
                               hit.getRow(1) * lerpBreakable(lo.y, hi.y, r[1]) +
                               hit.getRow(2) * lerpBreakable(lo.z, hi.z, r[2]);
        const KyVector3& alo = minAngularVelocity;
        const KyVector3& ahi = maxAngularVelocity;
        // Angular ranges follow the rows of the model's world matrix, not the hit axes.
        piece.angularVelocity = world.getRow(0) * lerpBreakable(alo.x, ahi.x, r[3]) +
                                world.getRow(1) * lerpBreakable(alo.y, ahi.y, r[4]) +
                                world.getRow(2) * lerpBreakable(alo.z, ahi.z, r[5]);
        piece.damping = lerpBreakable(minDamping, maxDamping, r[6]);
        // The full hit velocity is added on top of the random spread.
        piece.linearVelocity = piece.linearVelocity + hitVelocity;
        updateTransform(piece);
    }
}

void KyBreakableModelInstance::updatePieces(float dt, KyAabb& bounds) {
    for (KyBreakableModelPiece& piece : m_pieces) {
        // Uses the velocity from before this step, so the gravity term covers the fall within it.
        // From rest with gravity 10 and dt 0.1, the piece drops 0.05 and its velocity becomes -1
        // before damping.
        piece.position = piece.position + piece.linearVelocity * dt + KyVector3(0, 0, -0.5f * gravity * dt * dt);
        piece.linearVelocity = piece.linearVelocity + KyVector3(0, 0, -gravity * dt);
        // The cap at 1 makes a long step stop the piece instead of reversing it. Damping 2 with dt
        // 0.1 keeps 0.8 of the velocity. Spin is not damped.
        piece.linearVelocity = piece.linearVelocity * (1.0f - std::min(dt * piece.damping, 1.0f));
        piece.rotation = piece.rotation + piece.angularVelocity * dt;
        updateTransform(piece);
        // Only grows the caller's box, so the caller must pass an empty one to get this step's
        // bounds.
        bounds.add(KyAabb(piece.localBounds, piece.transform));
    }
}

void KyBreakableModelInstance::queuePart(const KyGfxScenePart& part, const KyMatrix& matrix,
                                         const KyGfxDrawParams& params) const {
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort || !part.material || !part.mesh || part.triangleCount == 0) return;
    if (!KyGfxDrawParams::isVisible(params, part.bounds, matrix, rejectionScale)) return;
    float depth = 0.0f;
    if (params.camera && params.camera->getFar() > 0.0f) {
        const KyVector3 centre = matrix.transformPoint(part.bounds.getCenter());
        // Distance as a fraction of the far plane, capped at 1: 25 units with a far plane of 100
        // gives 0.25. Without a usable camera the depth stays 0.
        depth = std::min(std::sqrt(distanceSquared(params.eye, centre)) / params.camera->getFar(), 1.0f);
    }
    const KyGfxSortTranslucencyType type = part.material->getTranslucencyType();
    // Types up to OneBitAlpha switch to a translucent material while fading; those beyond it keep
    // their own type and sort material.
    const bool faded = color.a < 255 && uint32_t(type) <= uint32_t(KyGfxSortTranslucencyType::OneBitAlpha);
    KyGfxSortMaterial* sortMaterial = faded ? part.material->getClassSortMaterial(1) : part.material->getSortMaterial();
    if (!sortMaterial) return;
    // The submit calls take no pointer to this block, so each allocation is kept directly before
    // its own submission. The depth block is allocated only after the colour command is in.
    auto* data = static_cast<KyBreakablePartDraw*>(sort->allocateCommandData(sizeof(KyBreakablePartDraw), 16));
    if (!data) return;
    data->model = matrix;
    data->material = part.material;
    data->startIndex = part.startIndex;
    data->triangleCount = part.triangleCount;
    data->color = color;
    if (faded)
        sort->submitTranslucentDrawCommand(KyGfxSortTranslucencyType::ModulateAboveWater, sortMaterial,
                                           part.mesh->sortMesh, &breakablePartCallback, depth);
    else if (KyMaterialAsset::translucencyClass(type) == 1)
        sort->submitTranslucentDrawCommand(type, sortMaterial, part.mesh->sortMesh, &breakablePartCallback, depth);
    else
        sort->submitDrawCommand(type, sortMaterial, part.mesh->sortMesh, &breakablePartCallback, depth);
    const int variant = KyMaterialAsset::translucencyClass(type);
    // A fading part leaves no depth, since it is no longer a solid surface.
    if (faded || !KyModelInstance::wantsDepthPass(params, *part.material, variant)) return;
    auto* pass = static_cast<KyBreakableDepthDraw*>(sort->allocateCommandData(sizeof(KyBreakableDepthDraw), 16));
    if (!pass) return;
    *pass = KyBreakableDepthDraw{matrix, part.material, part.startIndex, part.triangleCount};
    KyModelInstance::submitDepthCommand(*part.material, part.mesh->sortMesh, &breakableDepthCallback, depth);
}

void KyBreakableModelInstance::drawPieces(const KyGfxDrawParams& params) const {
    const KyGfxStaticScene* scene = m_model ? m_model->getMainScene() : nullptr;
    if (!scene || m_pieces.empty()) return;
    // The parts come from the scene itself here, because there are no nodes to take them from.
    if (m_singlePiece) {
        for (const KyGfxScenePart& part : scene->getParts()) queuePart(part, m_pieces[0].transform, params);
        return;
    }
    const std::vector<KyGfxSceneNode>& nodes = scene->getNodes();
    // Stops at the shorter list, so neither index can run past its end.
    for (size_t i = 0; i < m_pieces.size() && i < nodes.size(); ++i)
        for (const KyGfxScenePart& part : nodes[i].parts) queuePart(part, m_pieces[i].transform, params);
}
