#version 450 core
// Every water program's vertex stage: a patch vertex in the surface's grid
// frame (0 to the surface size) is centred, raised by its wave height and
// placed by the surface transform. The slopes give the normal; the foam
// passes through, with the point's place on the foam texture, which tiles
// every gFoamTextureSize metres (counted from the tile under the surface's
// centre, gFoamCenter, so that the coordinates stay small far from the
// origin).
//
// NormalMap: the point's place on the ocean's normal map, which tiles every
// gNormalTextureSize metres. Decal: the point's place on the surface, 0 to 1
// across it. The world position travels on for the families that reflect,
// refract or take shadows.
layout(std140, binding = 0) uniform WaterVertexConstants0 {
    mat4 gTransform;
    mat4 gViewProjMatrix;
    vec2 gSurfaceSize;
    vec3 gEyeWorld;
    vec2 gFoamCenter;
    float gFoamTextureSize;
    float gNormalTextureSize;
};
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inSlopes;
layout(location = 2) in float inFoam;
out vec3 vNormal;
out float vFoam;
out float vDistance;
out vec2 vFoamUv;
out vec3 vWorld;
out vec3 vToEye;
out vec2 vNormalUv;
out vec2 vDecalUv;
flat out float vNormalTileSize;
void main() {
    vec3 local = vec3(inPosition.xy - 0.5 * gSurfaceSize, inPosition.z);
    vec4 world = gTransform * vec4(local, 1.0);
    vNormal = normalize((gTransform * vec4(-inSlopes.x, -inSlopes.y, 1.0, 0.0)).xyz);
    vFoam = clamp(inFoam, 0.0, 1.0);
    vDistance = length(world.xyz - gEyeWorld);
    float tile = max(gFoamTextureSize, 0.001);
    vFoamUv = world.xy / tile - gFoamCenter;
    vWorld = world.xyz;
    vToEye = gEyeWorld - world.xyz;
    // Whole tiles are taken off as for the foam, so the coordinates stay small.
    float normalTile = max(gNormalTextureSize, 0.001);
    vNormalUv = world.xy / normalTile - floor(gTransform[3].xy / normalTile);
    vNormalTileSize = gNormalTextureSize;
    vDecalUv = inPosition.xy / max(gSurfaceSize, vec2(0.001));
    gl_Position = gViewProjMatrix * world;
}
