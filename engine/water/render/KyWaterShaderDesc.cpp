/*
 * Decides when two water looks are the same and which program a look needs. Equality is what lets
 * surfaces share a shader, while the name is assembled from the feature switches, so a switch that
 * alters the name must also take part in the comparison.
 */
#include "KyWaterShaderDesc.h"

namespace {
bool sameColor(const KyColor& a, const KyColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}  // namespace

bool KyWaterShaderDesc::operator==(const KyWaterShaderDesc& o) const {
    if (shaderName != o.shaderName || overrideGlobalSettings != o.overrideGlobalSettings ||
        colorRampTexture != o.colorRampTexture || proceduralReflection != o.proceduralReflection ||
        refractionEnabled != o.refractionEnabled || normalMapEnabled != o.normalMapEnabled ||
        reflectionCubeTexture != o.reflectionCubeTexture || decalTexture != o.decalTexture ||
        receiveShadows != o.receiveShadows || fresnelTexture != o.fresnelTexture ||
        waterMapName != o.waterMapName || lightMapName != o.lightMapName)
        return false;
    // The texture and feature fields are already known to match here, so two descriptions that
    // differ in colours alone still compare equal while neither overrides.
    if (!overrideGlobalSettings) return true;
    return sameColor(ambientColor, o.ambientColor) && sameColor(diffuseColor, o.diffuseColor) &&
           sameColor(foamAmbientColor, o.foamAmbientColor) && sameColor(foamDiffuseColor, o.foamDiffuseColor) &&
           sameColor(decalAmbientColor, o.decalAmbientColor) && sameColor(decalDiffuseColor, o.decalDiffuseColor);
}

// An explicit name wins outright. Otherwise a family prefix ending in '/' gets feature suffixes in
// a fixed order: the default description gives "Engine/Water/Shadow/RefractReflect", and with
// normal map, reflection and decal all off it gives "Engine/Water/Simple/Basic".
std::string KyWaterShaderDesc::programName() const {
    if (!shaderName.empty()) return shaderName;
    std::string name;
    if (!normalMapEnabled) {
        name = "Engine/Water/Simple/";
    } else if (receiveShadows) {
        name = colorRampTexture.empty() ? "Engine/Water/Shadow/" : "Engine/Water/ShadowSSS/";
        if (refractionEnabled) name += "Refract";
    } else {
        name = "Engine/Water/Complex/";
    }
    if (proceduralReflection) name += "Reflect";
    if (!decalTexture.empty()) name += "Decal";
    if (name.back() == '/') name += "Basic";
    return name;
}
