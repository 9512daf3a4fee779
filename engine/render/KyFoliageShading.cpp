/*
 * Gives foliage drawing its lighting sums, light packing, quad axes and shadow cascade bits as
 * functions that keep no state of their own. Light colours and the sun's direction are read from
 * the light manager on each call, with a default record standing in when there is none. A typical
 * path unpacks a baked word, gets the facing factor and passes both to received().
 */
#include "KyFoliageShading.h"

#include "KyFrustumPlanes.h"
#include "KyGfxDrawShadowParams.h"
#include "KyLightManager.h"

#include <algorithm>
#include <cmath>

namespace {
// Below this squared horizontal length the facing direction is not defined.
constexpr float kFoliageTinySquared = 1e-12f;

// Turns the horizontal direction a quarter turn clockwise seen from above and scales it to length
// 1: (3, 4) gives (0.8, -0.6, 0).
KyVector3 foliageRightOf(float dx, float dy) {
    const float lengthSquared = dx * dx + dy * dy;
    // The negated test also sends NaN input to the fallback axis, which a plain "less than" would
    // let through.
    if (!(lengthSquared > kFoliageTinySquared)) return KyVector3(1.0f, 0.0f, 0.0f);
    const float k = 1.0f / std::sqrt(lengthSquared);
    return KyVector3(dy * k, -dx * k, 0.0f);
}
}  // namespace

uint8_t KyFoliageShading::toByte(float value) {
    // Adding 0.5 makes the truncation round to nearest: 0.5 becomes 128. For 1.0 the sum is 255.5,
    // which the next line caps at 255.
    const float v = std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f;
    return uint8_t(std::min(v, 255.0f));
}

uint32_t KyFoliageShading::pack(const Light& light) {
    return KyColor(toByte(light.r), toByte(light.g), toByte(light.b), toByte(light.visibility)).toWord();
}

KyFoliageShading::Light KyFoliageShading::unpack(uint32_t word) {
    const KyColor c = KyColor::fromWord(word);
    return {float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f, float(c.a) / 255.0f};
}

KyColor KyFoliageShading::ambient() {
    const KyLightManager* lights = KyLightManager::instance();
    return lights ? lights->ambientLight.foliageColor : KyLightManager::KyAmbientLight().foliageColor;
}

KyColor KyFoliageShading::directional() {
    const KyLightManager* lights = KyLightManager::instance();
    return lights ? lights->directionalLight.foliageColor : KyLightManager::KyDirectionalLight().foliageColor;
}

KyVector3 KyFoliageShading::lightDirection() {
    const KyLightManager* lights = KyLightManager::instance();
    return lights ? lights->directionalLight.direction : KyLightManager::KyDirectionalLight().direction;
}

float KyFoliageShading::facing(bool directionalLighting, const KyVector3& normal) {
    if (!directionalLighting) return 1.0f;
    // The light direction points away from the sun, hence the minus: a unit normal facing the sun
    // gives 1, one turned away gives 0.
    return std::max(0.0f, -dot(normal, lightDirection()));
}

KyVector3 KyFoliageShading::received(const Light& light, float e) {
    const KyColor a = ambient(), d = directional();
    auto channel = [&](uint8_t ac, uint8_t dc, float baked) {
        // Visibility dims only the directional part. With ambient 51, directional 255, e 0.5,
        // visibility 0.5 and baked 0.1 the sum is 0.2 + 0.25 + 0.1 = 0.55.
        return std::min(1.0f, float(ac) / 255.0f + float(dc) / 255.0f * e * light.visibility + baked);
    };
    return KyVector3(channel(a.r, d.r, light.r), channel(a.g, d.g, light.g), channel(a.b, d.b, light.b));
}

KyVector3 KyFoliageShading::horizontalRight(const KyVector3& position, const KyVector3& eye) {
    return foliageRightOf(position.x - eye.x, position.y - eye.y);
}

KyVector3 KyFoliageShading::cameraRight(const KyVector3& forward) { return foliageRightOf(forward.x, forward.y); }

uint32_t KyFoliageShading::cascadeMask(const KyGfxDrawShadowParams& params, const KyVector3& centre, float radius) {
    KyFrustumPlanes planes;
    // The clamp keeps the copy below inside the fixed plane array.
    planes.count = std::clamp(int(params.planeCount), 0, int(KyFrustumPlanes::kMaxPlanes));
    for (int i = 0; i < planes.count; ++i) planes.planes[i] = params.planes[i];
    if (!planes.testSphere(centre, radius)) return 0;
    uint32_t mask = 0;
    const int count = std::clamp(int(params.cascadeCount), 0, int(KyGfxDrawShadowParams::kMaxCascades));
    for (int c = 0; c < count; ++c) {
        // The sphere was tested once for the whole pass, so its cascades share the answer. Flag 1
        // with two cascades sets bits 1 and 2, a mask of 6.
        const int cascade = int(params.flag) + c;
        if (cascade < KyGfxDrawShadowParams::kMaxCascades) mask |= 1u << cascade;
    }
    return mask;
}
