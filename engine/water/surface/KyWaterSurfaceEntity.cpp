/*
 * Places a rectangle of water in a level and keeps its surface, shader and bounds in step with its
 * properties. Loading refreshes the bounds and builds the shader, post-load creates the surface,
 * and a changed transform passes a new description to the surface if there is one. Drawing needs
 * both surface and shader and hands them to the water renderer; until both exist the draw callback
 * returns early. The surface is given up at pre-release, whereas the shader stays until a rebuild
 * or destruction. Both are reference counted, and the render queue is flushed before a shader
 * reference is dropped.
 */
#include "KyWaterSurfaceEntity.h"

#include "Ky3dDrawComponent.h"
#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyAssetNameProperty.h"
#include "KyAssetProperty.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyConfigManager.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyLightMapAsset.h"
#include "KyMathUtil.h"
#include "KyMotionComponent.h"
#include "KyScriptComponent.h"
#include "KyStaticIntEnumProperty.h"
#include "KyTransformComponent.h"
#include "KyWater.h"
#include "KyWaterMapAsset.h"
#include "KyWaterRenderer.h"
#include "KyWaterShader.h"

#include <algorithm>
#include <cmath>

const KyTypeRecord KyWaterSurfaceEntity::kTypeRecord{"KyWaterSurfaceEntity", &KyEntity::kTypeRecord};

namespace {
const KyStaticIntEnumProperty::Entry kWaterSurfaceSizes[] = {
    {"1", 1},     {"2", 2},     {"4", 4},       {"8", 8},       {"16", 16},     {"32", 32},     {"64", 64},
    {"128", 128}, {"256", 256}, {"512", 512}, {"1024", 1024}, {"2048", 2048}, {"4096", 4096}, {"8192", 8192},
    {nullptr, 0}};
const char* const kWaterSurfaceBoolSettings[] = {"Water/Reflection", "Water/Refraction", "Water/NormalMap"};
constexpr const char* kWaterSurfaceShaderLod = "Gfx/ShaderLOD";
const KyColor kWaterSurfaceYellow{255, 255, 0, 255};
const KyColor kWaterSurfaceGrey{128, 128, 128, 255};
}  // namespace

KyWaterSurfaceEntity::KyWaterSurfaceEntity() : KyEntity(0) {
    m_draw = addComponent(new Ky3dDrawComponent(this, false, true));
    m_draw->drawFunction = [this](const KyGfxDrawParams& p) { drawSurface(p); };
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& p) { drawLayout(p); };
    // Goes through the virtual collideLayout, so an entity that overrides it answers ray tests
    // with its own shape; drawLayout above works the same way.
    m_layout->rayTestFunction = [this](const KyVector3& a, KyVector3& b) { return collideLayout(a, b); };
    m_script = addComponent(new KyScriptComponent(this, 150, false));
    m_motion = addComponent(new KyMotionComponent(this, this));

    KyProperties& p = getProperties();
    p.add(new KyStaticIntEnumProperty("X Size", sizeX, kWaterSurfaceSizes));
    p.add(new KyStaticIntEnumProperty("Y Size", sizeY, kWaterSurfaceSizes));
    kyAddBasicProperty<float, KyProperty::kFloat>(p, "Max Wave Depth", maxWaveDepth);
    kyAddBasicProperty<float, KyProperty::kFloat>(p, "Max Wave Height", maxWaveHeight);
    kyAddBasicProperty<float, KyProperty::kFloat>(p, "Reflection Height", reflectionHeight);
    kyAddBasicProperty<float, KyProperty::kFloat>(p, "Reflection Offset", reflectionOffset);
    kyAddBasicProperty<int32_t, KyProperty::kInt>(p, "Min Recursion Depth", minRecursionDepth);
    kyAddBasicProperty<float, KyProperty::kFloat>(p, "Draw Distance", drawDistance);
    m_waterMapProperty = new KyAssetProperty<KyWaterMapAsset>("WaterMap", shaderDesc.waterMapName);
    p.add(m_waterMapProperty);
    m_lightMapProperty = new KyAssetProperty<KyLightMapAsset>("LightMap", shaderDesc.lightMapName);
    p.add(m_lightMapProperty);
    KyWaterShaderDesc& d = shaderDesc;
    kyAddBasicProperty<bool, KyProperty::kBool>(p, "OverrideGlobalSettings", d.overrideGlobalSettings);
    kyAddBasicProperty<KyColor, KyProperty::kColor>(p, "AmbientColor", d.ambientColor);
    kyAddBasicProperty<KyColor, KyProperty::kColor>(p, "DiffuseColor", d.diffuseColor);
    p.add(new KyAssetNameProperty("KyTextureAsset", "ColorRampTextureAsset", d.colorRampTexture));
    kyAddBasicProperty<KyColor, KyProperty::kColor>(p, "FoamAmbientColor", d.foamAmbientColor);
    kyAddBasicProperty<KyColor, KyProperty::kColor>(p, "FoamDiffuseColor", d.foamDiffuseColor);
    kyAddBasicProperty<bool, KyProperty::kBool>(p, "ProceduralReflection", d.proceduralReflection);
    kyAddBasicProperty<bool, KyProperty::kBool>(p, "RefractionEnabled", d.refractionEnabled);
    kyAddBasicProperty<bool, KyProperty::kBool>(p, "NormalMapEnabled", d.normalMapEnabled);
    p.add(new KyAssetNameProperty("KyCubeTextureAsset", "ReflectionCubeTextureAsset", d.reflectionCubeTexture));
    kyAddBasicProperty<KyColor, KyProperty::kColor>(p, "DecalAmbientColor", d.decalAmbientColor);
    kyAddBasicProperty<KyColor, KyProperty::kColor>(p, "DecalDiffuseColor", d.decalDiffuseColor);
    p.add(new KyAssetNameProperty("KyTextureAsset", "DecalTextureAsset", d.decalTexture));
    kyAddBasicProperty<bool, KyProperty::kBool>(p, "ReceiveShadows", d.receiveShadows);
    p.add(new KyAssetNameProperty("KyTextureAsset", "FresnelTextureAsset", d.fresnelTexture));

    getTransform()->setChangeCallback([this] { onTransformChanged(); });
    // Gives both components bounds from the default sizes. It must come after the components and
    // the map properties are created, since it uses them. During construction the call reaches
    // this class's version, not an override in a derived class.
    onTransformChanged();
    addSettingHandlers();
}

KyWaterSurfaceEntity::~KyWaterSurfaceEntity() {
    // The handlers capture this entity, so they go first: a setting changed later must not call
    // rebuildShader on a destroyed object.
    removeSettingHandlers();
    if (m_shader) {
        // Queued draws may still refer to the shader's material, and dropping the reference may
        // destroy it, so the queue has to be emptied first.
        if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
        m_shader->removeRef();
        m_shader = nullptr;
    }
    if (m_surface) {
        m_surface->removeRef();
        m_surface = nullptr;
    }
}

// Registers only when both managers exist and remembers that it did, so removal undoes exactly
// what was added. The handlers ignore the value they receive, because rebuildShader reads the
// current settings itself.
void KyWaterSurfaceEntity::addSettingHandlers() {
    KyConfigManager* config = KyConfigManager::instance();
    if (!KyWater::instance() || !config) return;
    for (const char* key : kWaterSurfaceBoolSettings)
        config->addBoolHandler(key, this, [this](bool) { rebuildShader(); });
    config->addIntHandler(kWaterSurfaceShaderLod, this, [this](int32_t) { rebuildShader(); });
    m_handlersAdded = true;
}

void KyWaterSurfaceEntity::removeSettingHandlers() {
    if (!m_handlersAdded) return;
    m_handlersAdded = false;
    KyConfigManager* config = KyConfigManager::instance();
    if (!config) return;
    for (const char* key : kWaterSurfaceBoolSettings) config->removeBoolHandler(key, this);
    config->removeIntHandler(kWaterSurfaceShaderLod, this);
}

int32_t KyWaterSurfaceEntity::sizeLog2(int32_t size) {
    // A size text the enumeration does not know loads 0, whose logarithm
    // has no integer value: such a size counts as 1.
    if (size < 1) size = 1;
    // The factor is 1 / ln 2, turning the natural logarithm into base 2. Adding 0.5 before the
    // cast rounds to nearest, so a result just under a whole number is not cut down: 256 gives
    // about 8.0, then 8.5, then 8.
    const double bits = std::log(double(size)) * 1.442695;
    return int32_t(bits + 0.5);
}

float KyWaterSurfaceEntity::sizeXf() const { return float(std::max(sizeX, 1)); }
float KyWaterSurfaceEntity::sizeYf() const { return float(std::max(sizeY, 1)); }

KyWaterSurfaceDesc KyWaterSurfaceEntity::buildSurfaceDesc() const {
    KyWaterSurfaceDesc d;
    const KyTransformComponent* t = getTransform();
    d.position = t->getWorldPosition();
    d.rotationZ = t->getWorldRotation().z;
    d.sizeXLog2 = sizeLog2(sizeX);
    d.sizeYLog2 = sizeLog2(sizeY);
    d.maxWaveDepth = maxWaveDepth;
    d.maxWaveHeight = maxWaveHeight;
    d.reflectionHeight = reflectionHeight;
    d.reflectionOffset = reflectionOffset;
    d.minRecursionDepth = minRecursionDepth;
    // Taken from the entity's own description, not from the copy that rebuildShader narrows by the
    // global settings.
    d.proceduralReflection = shaderDesc.proceduralReflection;
    const KyWaterMapAsset* map = m_waterMapProperty ? m_waterMapProperty->getAsset() : nullptr;
    d.waterMapAsset = map;
    // Points into this entity, so the description must not be used after the entity is gone. It
    // stays null unless the asset was read successfully, which onTransformChanged does before it
    // builds a description.
    d.waterMap = map && m_hasWaterMapValues ? &m_waterMapValues : nullptr;
    d.lightMap = m_lightMapProperty ? m_lightMapProperty->getAsset() : nullptr;
    return d;
}

void KyWaterSurfaceEntity::onTransformChanged() {
    const KyWaterMapAsset* map = m_waterMapProperty ? m_waterMapProperty->getAsset() : nullptr;
    m_hasWaterMapValues = map && KyWaterMap::readAsset(*map, m_waterMapValues);
    if (m_surface) m_surface->setDesc(buildSurfaceDesc());
    const float hx = sizeXf() * 0.5f, hy = sizeYf() * 0.5f;
    // The draw box covers the wave room only, while the layout box is raised to the reflection
    // height if that is higher. With the default sizes and a reflection height of 12, the draw box
    // spans Z -5 to 5 and the layout box -5 to 12.
    const KyAabb local({-hx, -hy, -maxWaveDepth}, {hx, hy, maxWaveHeight});
    m_draw->updateVisibilityFromLocal(local, getTransform()->getWorldTransform());
    KyAabb layout = local;
    layout.max.z = std::max(layout.max.z, reflectionHeight);
    m_layout->setLocalBounds(layout);
}

void KyWaterSurfaceEntity::onLoadFinished() {
    // The constructor worked with default values; the loaded sizes, heights and maps take effect
    // here.
    onTransformChanged();
    rebuildShader();
}

void KyWaterSurfaceEntity::onPostLoad() {
    if (KyWater* water = KyWater::instance()) {
        // An existing surface is kept, so a repeated call creates no second one. After
        // onPreRelease has cleared the pointer, the next post-load makes a new surface.
        if (!m_surface) m_surface = water->createSurface(buildSurfaceDesc(), this);
    }
    m_draw->show();
}

void KyWaterSurfaceEntity::onPreRelease() {
    // Hidden before the surface is released, so that the component is no longer shown once its
    // surface is gone.
    m_draw->hide();
    if (m_surface) {
        m_surface->removeRef();
        m_surface = nullptr;
    }
}

void KyWaterSurfaceEntity::rebuildShader() {
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
    if (m_shader) {
        m_shader->removeRef();
        m_shader = nullptr;
    }
    KyWater* water = KyWater::instance();
    if (!water) return;
    // Works on a copy, so the level's choices survive and come back when a setting is turned on
    // again. The settings can only switch features off. With the default look, all water settings
    // on and a nonzero shaderLOD, shadows drop out and programName gives
    // "Engine/Water/Complex/Reflect".
    KyWaterShaderDesc d = shaderDesc;
    d.proceduralReflection = d.proceduralReflection && water->reflection;
    d.refractionEnabled = d.refractionEnabled && water->refraction;
    d.normalMapEnabled = d.normalMapEnabled && water->normalMap;
    const KyGfxUtil* util = KyGfxUtil::instance();
    if (util && util->shaderLOD != 0) d.receiveShadows = false;
    m_shader = water->createShader(d);
}

void KyWaterSurfaceEntity::drawSurface(const KyGfxDrawParams& params) {
    if (params.flag || !params.camera || !m_surface || !m_shader) return;
    const KyAabb& b = m_draw->getBounds();
    const KyVector3 centre = (b.min + b.max) * 0.5f;
    const KyVector3 d = params.eye - centre;
    const float distanceSq = d.x * d.x + d.y * d.y + d.z * d.z;
    // Compares squares to avoid a root. The default FLT_MAX squared overflows to infinity, so no
    // finite distance is cut off; with a draw distance of 100, an eye exactly 100 from the centre
    // of the bounds already skips the draw.
    if (distanceSq >= drawDistance * drawDistance) return;
    KyWater* water = KyWater::instance();
    KyWaterRenderer* renderer = water ? water->getWaterRenderer() : nullptr;
    if (renderer) renderer->drawSurface(m_surface, m_shader, *params.camera);
}

void KyWaterSurfaceEntity::onMotionUpdate() { getTransform()->setWorldTransform(m_motion->transform, true); }

void KyWaterSurfaceEntity::drawLayout(const Ky3dLayoutDrawParams& params) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util || !params.camera) return;
    const KyMatrix mvp = getTransform()->getWorldTransform() * params.camera->getViewProjection();
    const float X = sizeXf(), Y = sizeYf();
    const float hx = X * 0.5f, hy = Y * 0.5f;
    const KyVector3 corners[4] = {{-hx, -hy, 0}, {hx, -hy, 0}, {hx, hy, 0}, {-hx, hy, 0}};
    const KyVector3 fill[6] = {corners[0], corners[1], corners[2], corners[2], corners[3], corners[0]};
    util->drawTriangles3d(shaderDesc.diffuseColor, fill, 6, mvp);
    const KyColor& color = params.draw ? kWaterSurfaceYellow : kWaterSurfaceGrey;
    // The longer side is split by the whole-number aspect ratio, then both sides are doubled per
    // recursion level, which gives square cells for power-of-two sizes. For 1024 by 256 at depth
    // 2, ix is 4 and iy is 1, so cx is 16 and cy is 4: 15 and 3 inner lines around cells of 64 by
    // 64.
    const int32_t ix = std::max(1, int32_t(X) / std::max(1, int32_t(Y)));
    const int32_t iy = std::max(1, int32_t(Y) / std::max(1, int32_t(X)));
    // The clamp keeps the shift valid for negative or very large property values and bounds the
    // number of lines.
    const int32_t shift = std::clamp(minRecursionDepth, 0, 16);
    const int64_t cx = int64_t(ix) << shift, cy = int64_t(iy) << shift;
    for (int64_t j = 1; j < cx; ++j) {
        const float x = -hx + X * float(j) / float(cx);
        util->drawLine3d(color, {x, -hy, 0}, {x, hy, 0}, mvp);
    }
    for (int64_t j = 1; j < cy; ++j) {
        const float y = -hy + Y * float(j) / float(cy);
        util->drawLine3d(color, {-hx, y, 0}, {hx, y, 0}, mvp);
    }
    if (maxWaveHeight != reflectionHeight) {
        const float z = std::min(maxWaveHeight, reflectionHeight);
        for (int i = 0; i < 4; ++i) {
            const KyVector3 a{corners[i].x, corners[i].y, z}, b{corners[(i + 1) % 4].x, corners[(i + 1) % 4].y, z};
            util->drawLine3d(color, a, b, mvp);
        }
    }
}

bool KyWaterSurfaceEntity::collideLayout(const KyVector3& start, KyVector3& end) {
    const KyMatrix& world = getTransform()->getWorldTransform();
    const float hx = sizeXf() * 0.5f, hy = sizeYf() * 0.5f;
    const KyVector3 c[4] = {world.transformPoint({-hx, -hy, 0}), world.transformPoint({hx, -hy, 0}),
                            world.transformPoint({hx, hy, 0}), world.transformPoint({-hx, hy, 0})};
    KyVector3 hit;
    // The two triangles share the diagonal from c[0] to c[2] and together cover the flat
    // rectangle; wave height plays no part. On a miss the end is left alone, which lets a caller
    // pass the same segment through several surfaces and keep the nearest hit.
    if (KyMathUtil::intersectSegmentTriangle(c[0], c[1], c[2], start, end, hit) ||
        KyMathUtil::intersectSegmentTriangle(c[2], c[3], c[0], start, end, hit)) {
        end = hit;
        return true;
    }
    return false;
}
