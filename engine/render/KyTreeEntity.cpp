/*
 * Draws a tree as a trunk model with camera-facing leaf cards, or as a single impostor card when
 * it is far away. Loading reads the properties and child leaves, onLoadFinished gives the leaves
 * their baked light and builds the bounds, and onPostLoad creates the foliage buckets that draw
 * and drawShadow fill. draw and drawLayout share collectQuads, which picks the form and passes
 * each card to a callback, while drawShadow makes its own choice and its own cards. Baked light is
 * stored per leaf in child order, so onBake and onLoadFinished must walk the leaves alike.
 */
#include "KyTreeEntity.h"

#include "Ky3dDrawStaticModelComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyBasicProperty.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyCamera.h"
#include "KyConfigManager.h"
#include "KyFastContainer.h"
#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"
#include "KyLeafEntity.h"
#include "KyLightUtil.h"
#include "KyMathUtil.h"
#include "KyVector4.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {
// Unit vector from one point to the other. Points closer than 1e-6 give +Z, which avoids a
// division by zero.
KyVector3 treeTowards(const KyVector3& from, const KyVector3& to) {
    const KyVector3 d = to - from;
    const float length = d.length();
    return length > 1e-6f ? d / length : KyVector3(0.0f, 0.0f, 1.0f);
}

bool treeHighQualityShots() {
    KyConfigManager* config = KyConfigManager::instance();
    const bool* highQuality = config ? config->findBool("HighQualityScreenShots") : nullptr;
    return highQuality && *highQuality;
}
}  // namespace

const KyTypeRecord KyTreeEntity::kTypeRecord{"KyTreeEntity", &KyGroupEntity::kTypeRecord};

KyTreeEntity::KyTreeEntity() {
    KyProperties& p = getProperties();
    m_leafProperty = p.add(new KyAssetProperty<KyTextureAsset>("Leaf Texture", leafTexture));
    m_impostorProperty = p.add(new KyAssetProperty<KyTextureAsset>("Impostor Texture", impostorTexture));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Fog Enabled", fogEnabled));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Directional Lighting", directionalLighting));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Draw Dist", drawDist));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Impostor Low Dist", impostorLowDist));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Impostor High Dist", impostorHighDist));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Impostor Ultra Dist", impostorUltraDist));
    p.add(new KyBasicProperty<KyVector2, KyProperty::kVector2>("Impostor UV0", impostorUV0));
    p.add(new KyBasicProperty<KyVector2, KyProperty::kVector2>("Impostor UV1", impostorUV1));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Impostor Flip U", impostorFlipU));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Impostor Scale X", impostorScaleX));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Impostor Scale Y", impostorScaleY));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Impostor Tint", impostorTint));

    m_model = addComponent(new Ky3dDrawStaticModelComponent(this, true));
    // The callbacks capture this, so they are valid only while the tree lives and stays at the
    // same address.
    m_model->drawFunction = [this](const KyGfxDrawParams& params) { draw(params); };
    m_model->drawShadowFunction = [this](const KyGfxDrawShadowParams& params) { drawShadow(params); };
    getLayout()->drawFunction = [this](const Ky3dLayoutDrawParams& params) { drawLayout(params); };
    getTransform()->setChangeCallback([this]() { transformModified(); });
}

KyTreeEntity::~KyTreeEntity() {
    m_model->hide();
    releaseBuckets();
}

// A complexity of 0 or less selects the low distance, 1 the high one and 2 or more the ultra one.
// A missing manager or setting counts as 1.
float KyTreeEntity::selectImpostorDistance() const {
    int32_t complexity = 1;
    if (KyConfigManager* config = KyConfigManager::instance())
        if (const int32_t* value = config->findInt("Gfx/SceneComplexity")) complexity = *value;
    if (complexity <= 0) return impostorLowDist;
    return complexity == 1 ? impostorHighDist : impostorUltraDist;
}

int KyTreeEntity::getLeafCount() const {
    int n = 0;
    for (const KyEntity* child : getChildren()) n += child->isA<KyLeafEntity>() ? 1 : 0;
    return n;
}

void KyTreeEntity::load(const KyFastContainer& data) {
    if (getTemplateAsset()) {
        KyEntity::load(data);
        return;
    }
    // The properties must be loaded before the distance test below, because selectImpostorDistance
    // reads the distances they hold.
    getProperties().load(data["Properties"]);
    const KyFastContainer components = data["Components"];
    for (KyComponent* c : getComponents()) c->load(components[c->getClassName()]);
    // With a distance of about zero the impostor replaces the tree from any viewpoint, so the
    // children are not loaded at all.
    if (selectImpostorDistance() > kFloatEpsilon) loadChildEntities(data["ChildEntities"]);
    onLoad(data);
}

// Runs once the children exist. Baked words must have arrived through onLoadBaked by then, or the
// leaves keep the light they have.
void KyTreeEntity::onLoadFinished() {
    m_localBounds = m_model->getModelBounds();
    const float impostor = selectImpostorDistance();
    m_impostorDistanceSquared = impostor * impostor;
    if (treeHighQualityShots()) {
        // drawDist is squared when compared, and FLT_MAX squared overflows to infinity, so no
        // finite distance is culled. The impostor limit is stored already squared and therefore
        // takes FLT_MAX itself.
        drawDist = FLT_MAX;
        m_impostorDistanceSquared = FLT_MAX;
    }
    int32_t index = 0;
    for (KyEntity* child : getChildren()) {
        if (!child->isA<KyLeafEntity>()) continue;
        auto* leaf = static_cast<KyLeafEntity*>(child);
        const KyVector3 p = leaf->getTransform()->getLocalPosition();
        const KyVector3& s = leaf->getTransform()->getLocalScale();
        // A card turns towards the viewer, so its half width can point along x or y and is applied
        // to both.
        const KyVector3 half(s.x, s.x, s.z);
        m_localBounds.add(KyAabb(p - half, p + half));
        // The index counts leaves only, not other children, matching the order in which onBake
        // wrote the words. Leaves past the end of the array are left as they are.
        if (index < m_bakedLeaves.size()) leaf->baked = KyFoliageShading::unpack(m_bakedLeaves[index]);
        ++index;
    }
    // The words are needed only once; dropping them frees the memory and keeps a later call from
    // applying them again.
    m_bakedLeaves = KyArray<uint32_t>();
    // Must come last, as it places the bounds gathered above in the world.
    transformModified();
}

// Rebuilds what depends on the tree's placement: the scaled matrix, the model's transform and
// visibility box, and the sphere that drawShadow tests against the cascades.
void KyTreeEntity::transformModified() {
    const KyMatrix& world = getTransform()->getWorldTransform();
    const KyVector3& s = getTransform()->getWorldScale();
    m_treeMatrix = world;
    m_treeMatrix.setRow(0, world.getRow(0) * s.x, 0.0f);
    // The horizontal axes share the x scale and the y scale is ignored: a scale of (2, 5, 3)
    // doubles x and y and triples z.
    m_treeMatrix.setRow(1, world.getRow(1) * s.x, 0.0f);
    m_treeMatrix.setRow(2, world.getRow(2) * s.z, 0.0f);
    m_model->updateTransform(m_treeMatrix);
    const KyVector3 p = world.getTranslation();
    // Empty bounds become a point at the tree's position, so the box and sphere stay defined.
    const KyAabb box = m_localBounds.isEmpty() ? KyAabb(p, p) : KyAabb(m_localBounds, m_treeMatrix);
    m_model->updateVisibility(box);
    m_sphereCentre = box.getCenter();
    // Half the diagonal encloses the whole box: one of 4 by 4 by 2 has a diagonal of 6 and a
    // radius of 3.
    m_sphereRadius = (box.max - box.min).length() * 0.5f;
}

void KyTreeEntity::onPostLoad() {
    m_model->show();
    // Drops buckets from an earlier call first, so that repeating this step does not leak them. A
    // missing texture leaves its buckets null, which the drawing code tests for.
    releaseBuckets();
    KyFoliageManager* manager = KyFoliageManager::instance();
    if (!manager) return;
    if (KyTextureAsset* leaf = getLeafTexture()) {
        m_leafBucket = manager->createBucket(leaf, fogEnabled);
        m_leafShadowBucket = manager->createShadowBucket(leaf);
    }
    if (KyTextureAsset* impostor = getImpostorTexture()) {
        m_impostorBucket = manager->createBucket(impostor, fogEnabled);
        m_impostorShadowBucket = manager->createShadowBucket(impostor);
    }
}

// The destructor repeats these steps. The pointers are nulled on release, so the second pass
// cannot give back the same bucket twice.
void KyTreeEntity::onPreRelease() {
    m_model->hide();
    releaseBuckets();
}

void KyTreeEntity::releaseBuckets() {
    if (KyFoliageManager* manager = KyFoliageManager::instance()) {
        manager->releaseBucket(m_leafBucket);
        manager->releaseBucket(m_impostorBucket);
        manager->releaseShadowBucket(m_leafShadowBucket);
        manager->releaseShadowBucket(m_impostorShadowBucket);
    }
    m_leafBucket = m_impostorBucket = nullptr;
    m_leafShadowBucket = m_impostorShadowBucket = nullptr;
}

KyColor KyTreeEntity::calcLeafColor(const KyFoliageShading::Light& light, const KyColor& tint,
                                    const KyVector3& normal) const {
    const KyVector3 c = KyFoliageShading::received(light, KyFoliageShading::facing(directionalLighting, normal));
    // Adds 0.5 to round to nearest and caps at 255: a tint of 200 under light 0.5 gives 100, and
    // under light 1.5 gives 255. Alpha comes from the tint unchanged.
    auto channel = [](uint8_t t, float v) { return uint8_t(std::min(255.0f, float(t) * v + 0.5f)); };
    return KyColor(channel(tint.r, c.x), channel(tint.g, c.y), channel(tint.b, c.z), tint.a);
}

// Builds one upright card that turns only about the vertical axis. It is lit by the average of the
// baked leaves with an upward normal, since it stands for the whole crown.
KyFoliageInstance KyTreeEntity::impostorInstance(const KyVector3& eye) const {
    const KyVector3 p = getTransform()->getWorldPosition();
    const KyVector3& s = getTransform()->getWorldScale();
    const float h = s.z * impostorScaleY;
    KyFoliageInstance r;
    // The centre is raised by the half height so that the lower edge rests on the tree's origin: a
    // z scale of 2 and a scale Y of 3 make a card from 0 to 12.
    r.position = p + KyVector3(0.0f, 0.0f, h);
    r.halfWidth = KyFoliageShading::horizontalRight(p, eye) * (s.x * impostorScaleX);
    r.halfHeight = KyVector3(0.0f, 0.0f, h);
    r.color = calcLeafColor(m_average, impostorTint, KyVector3(0.0f, 0.0f, 1.0f));
    r.u0 = impostorFlipU ? impostorUV1.x : impostorUV0.x;
    r.u1 = impostorFlipU ? impostorUV0.x : impostorUV1.x;
    r.v0 = impostorUV0.y;
    r.v1 = impostorUV1.y;
    return r;
}

// Emits either one impostor or the trunk followed by a card per leaf, and nothing from the draw
// distance outwards. The emit callback runs only for a kind reported as available, which lets
// callers use their manager in it without a test.
template <typename Emit, typename Trunk>
void KyTreeEntity::collectQuads(const View& view, bool impostorAvailable, bool leavesAvailable, Emit&& emit,
                                Trunk&& drawTrunk) {
    const KyVector3 p = getTransform()->getWorldPosition();
    const float d2 = distanceSquared(p, view.eye);
    if (d2 >= drawDist * drawDist) return;
    // Reflections take the impostor at any distance. Without one, the full tree is drawn however
    // far away it is.
    if (impostorAvailable && (d2 >= view.impostorDistanceSquared || view.reflection)) {
        emit(true, impostorInstance(view.eye));
        return;
    }
    drawTrunk();
    if (!leavesAvailable) return;
    const KyVector3& s = getTransform()->getWorldScale();
    for (KyEntity* child : getChildren()) {
        if (!child->isA<KyLeafEntity>()) continue;
        const auto* leaf = static_cast<const KyLeafEntity*>(child);
        const KyVector3 l = m_treeMatrix.transformPoint(leaf->getTransform()->getLocalPosition());
        const KyVector3 v = treeTowards(l, view.eye);
        const KyVector3& ls = leaf->getTransform()->getLocalScale();
        const float w = s.x * ls.x, hz = s.z * ls.z;
        // Blends from the leaf's own height, seen from the side, to its width, seen from above.
        // With w = 1, hz = 2 and v.z = 0.5 the half height is 2 - 0.25 = 1.75.
        const float h = hz + (w - hz) * v.z * v.z;
        KyFoliageInstance r;
        // The shift towards the eye is in world units and does not grow with the tree's scale.
        r.position = l + v * leaf->biasDistance;
        r.halfWidth = view.right * w;
        r.halfHeight = view.up * h;
        r.color = calcLeafColor(leaf->baked, leaf->tint, leaf->getTransform()->getWorldTransform().getRow(1));
        r.u0 = leaf->flipU ? leaf->u1 : leaf->u0;
        // A flip swaps the two texture edges; the geometry stays the same.
        r.u1 = leaf->flipU ? leaf->u0 : leaf->u1;
        r.v0 = leaf->flipV ? leaf->v1 : leaf->v0;
        r.v1 = leaf->flipV ? leaf->v0 : leaf->v1;
        emit(false, r);
    }
}

void KyTreeEntity::draw(const KyGfxDrawParams& params) {
    KyFoliageManager* manager = KyFoliageManager::instance();
    View view;
    view.eye = params.eye;
    // Row 1 of the camera transform is its forward axis. Without a camera, the direction from the
    // eye to the tree stands in for it.
    const KyVector3 forward = params.camera ? params.camera->getCameraTransform().getRow(1)
                                            : treeTowards(params.eye, getTransform()->getWorldPosition());
    view.right = KyFoliageShading::cameraRight(forward);
    // This operand order makes up point upwards: right +X and forward +Y give +Z.
    view.up = cross(view.right, forward);
    view.impostorDistanceSquared = m_impostorDistanceSquared;
    view.reflection = params.flag;
    collectQuads(
        view, manager && m_impostorBucket, manager && m_leafBucket,
        [&](bool impostor, const KyFoliageInstance& r) {
            manager->addInstance(impostor ? m_impostorBucket : m_leafBucket, r);
        },
        [&]() { m_model->draw(params); });
}

void KyTreeEntity::drawLayout(const Ky3dLayoutDrawParams& params) {
    KyFoliageManager* manager = KyFoliageManager::instance();
    // Modes 1 and 2 draw nothing. Mode 3 is the reflection pass and also needs the model's reflect
    // flag.
    if (!params.camera || params.mode == 1 || params.mode == 2) return;
    const bool reflection = params.mode == 3;
    if (reflection && !m_model->reflect) return;
    const KyMatrix& camera = params.camera->getCameraTransform();
    View view;
    view.eye = params.camera->getEye();
    view.right = camera.getRow(0);
    view.up = camera.getRow(2);
    // The layout view takes the ultra distance whatever the configured complexity is.
    view.impostorDistanceSquared = impostorUltraDist * impostorUltraDist;
    view.reflection = reflection;
    // Cards are drawn directly by texture here, so this path does not need the buckets made in
    // onPostLoad.
    collectQuads(
        view, manager && getImpostorTexture(), manager && getLeafTexture(),
        [&](bool impostor, const KyFoliageInstance& r) {
            manager->drawLayoutInstance(impostor ? getImpostorTexture() : getLeafTexture(), fogEnabled, r);
        },
        [&]() { m_model->drawLayout(params); });
}

// Distances are measured from the camera's eye, not from the light, so a tree changes to its
// impostor shadow at the same range as in draw. An empty cascade mask skips the cards, but the
// trunk is still handed to the model.
void KyTreeEntity::drawShadow(const KyGfxDrawShadowParams& params) {
    const KyVector3 p = getTransform()->getWorldPosition();
    const float d2 = distanceSquared(p, params.eye);
    if (d2 >= drawDist * drawDist) return;
    KyFoliageManager* manager = KyFoliageManager::instance();
    const uint32_t mask = KyFoliageShading::cascadeMask(params, m_sphereCentre, m_sphereRadius);
    const KyVector3& s = getTransform()->getWorldScale();
    if (manager && m_impostorShadowBucket && d2 >= m_impostorDistanceSquared) {
        if (!mask) return;
        KyFoliageShadowInstance r;
        r.halfWidth = s.x * impostorScaleX;
        r.halfHeight = s.z * impostorScaleY;
        // Shadow cards carry plain half sizes and take their orientation from the manager, so the
        // centre is raised along that frame's up row and not along world Z.
        r.position = p + manager->getShadowOrientation().getRow(2) * r.halfHeight;
        r.u0 = impostorFlipU ? impostorUV1.x : impostorUV0.x;
        r.u1 = impostorFlipU ? impostorUV0.x : impostorUV1.x;
        r.v0 = impostorUV0.y;
        r.v1 = impostorUV1.y;
        manager->addShadowInstance(m_impostorShadowBucket, r, mask);
        return;
    }
    m_model->drawShadow(params);
    if (!manager || !m_leafShadowBucket || !mask) return;
    const float lz = KyFoliageShading::lightDirection().z;
    for (KyEntity* child : getChildren()) {
        if (!child->isA<KyLeafEntity>()) continue;
        const auto* leaf = static_cast<const KyLeafEntity*>(child);
        const KyVector3& ls = leaf->getTransform()->getLocalScale();
        const float w = s.x * ls.x, hz = s.z * ls.z;
        KyFoliageShadowInstance r;
        r.position = m_treeMatrix.transformPoint(leaf->getTransform()->getLocalPosition());
        r.halfWidth = w;
        // The same blend as for visible leaves, with the light as the viewer. For w = 3 and hz =
        // 1, a light straight down gives 3 and a level one gives 1.
        r.halfHeight = hz + (w - hz) * lz * lz;
        r.u0 = leaf->u0;
        r.v0 = leaf->v0;
        r.u1 = leaf->u1;
        r.v1 = leaf->v1;
        manager->addShadowInstance(m_leafShadowBucket, r, mask);
    }
}

// Lights each leaf at its world position and stores the packed results behind their average. If no
// leaf received light, nothing is written and the average stays as it was.
void KyTreeEntity::onBake(KyBinaryDataWriter& writer) {
    const KyEntity* root = getRootEntity();
    KyArray<uint32_t> packed;
    bool lit = false;
    for (KyEntity* child : getChildren()) {
        if (!child->isA<KyLeafEntity>()) continue;
        auto* leaf = static_cast<KyLeafEntity*>(child);
        const KyVector3 at = leaf->getTransform()->getWorldPosition();
        KyMatrix placed;
        placed.setTranslation(at);
        // A box of zero size makes this a sample at one point.
        KyLightUtil::KyLightInfo info(KyAabb(KyVector3(0, 0, 0), KyVector3(0, 0, 0)), placed);
        KyLightUtil::gatherLights(root, info);
        KyLightUtil::gatherOccluders(root, this, info);
        leaf->baked = KyFoliageShading::fromCalc(KyLightUtil::calcLight(at, info, true));
        const uint32_t word = KyFoliageShading::pack(leaf->baked);
        lit = lit || !KyFoliageShading::isUnlit(word);
        packed.push_back(word);
    }
    if (!lit) return;
    float sum[4] = {0, 0, 0, 0};
    for (uint32_t word : packed) {
        const KyColor c = KyColor::fromWord(word);
        // The average is taken from the packed bytes, so it agrees with what a load will unpack:
        // red values of 255 and 51 average to 0.6. The fourth channel holds visibility.
        sum[0] += float(c.r) / 255.0f;
        sum[1] += float(c.g) / 255.0f;
        sum[2] += float(c.b) / 255.0f;
        sum[3] += float(c.a) / 255.0f;
    }
    // A lit result implies at least one leaf, so this cannot be zero.
    const float n = float(packed.size());
    m_average = {sum[0] / n, sum[1] / n, sum[2] / n, sum[3] / n};
    // onLoadBaked reads the average, the count and the words in this same order.
    writer.writeValue(KyVector4(m_average.r, m_average.g, m_average.b, m_average.visibility));
    writer.writeValue(uint32_t(packed.size()));
    for (uint32_t word : packed) writer.writeValue(word);
}

void KyTreeEntity::onLoadBaked(KyBinaryDataReader& reader) {
    KyVector4 average;
    uint32_t count = 0;
    // The count is checked before anything is allocated. The product is taken in 64 bits because
    // 0x40000000 words of 4 bytes would wrap to 0 in 32 bits and pass the test.
    if (!reader.read(average) || !reader.read(count) || count > kMaxBakedLeaves ||
        uint64_t(count) * 4u > uint64_t(reader.remaining())) {
        onClearBaked();
        return;
    }
    KyArray<uint32_t> leaves;
    leaves.resize(int32_t(count));
    for (uint32_t i = 0; i < count; ++i) reader.read(leaves[int32_t(i)]);
    m_average = {average.x, average.y, average.z, average.w};
    // The words wait here until onLoadFinished deals them out to the leaves.
    m_bakedLeaves = std::move(leaves);
}

// Resets the average, the words still waiting and the light already given to leaves, so that no
// earlier bake shows through.
void KyTreeEntity::onClearBaked() {
    m_average = KyFoliageShading::Light();
    m_bakedLeaves = KyArray<uint32_t>();
    for (KyEntity* child : getChildren())
        if (child->isA<KyLeafEntity>()) static_cast<KyLeafEntity*>(child)->baked = KyFoliageShading::Light();
}
