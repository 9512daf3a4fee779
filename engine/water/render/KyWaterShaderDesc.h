#pragma once
// The look of a water surface: which shader family it uses and what that
// shader samples. Surfaces with equal descriptions share one KyWaterShader.
#include "KyColor.h"

#include <string>

struct KyWaterShaderDesc {
    std::string shaderName;  // empty: chosen from the families
    bool overrideGlobalSettings = false;
    KyColor ambientColor{45, 60, 66, 192};
    KyColor diffuseColor{60, 80, 90, 192};  // alpha below 255 blends
    std::string colorRampTexture;
    KyColor foamAmbientColor{128, 128, 128, 255};
    KyColor foamDiffuseColor{255, 255, 255, 255};
    bool proceduralReflection = true;
    bool refractionEnabled = true;
    bool normalMapEnabled = true;
    std::string reflectionCubeTexture = "Proxy_cube";
    KyColor decalAmbientColor{128, 128, 128, 255};
    KyColor decalDiffuseColor{255, 255, 255, 255};
    std::string decalTexture;
    bool receiveShadows = true;
    std::string fresnelTexture = "Water/Fresnel";
    std::string waterMapName;
    std::string lightMapName;

    // The colours count only when overrideGlobalSettings is set: without it
    // the shader takes the camera's blended colours and ignores them.
    bool operator==(const KyWaterShaderDesc& other) const;
    bool operator!=(const KyWaterShaderDesc& other) const { return !(*this == other); }

    // The program asset this description selects.
    std::string programName() const;
};
