#version 450 core
// A static model vertex: the model matrix, then the camera's view-projection.
// Up to three dynamic lights (direction from the light to the model, and a
// weighted diffuse colour; unused slots are zero) add to the lighting.
// Scene-lit materials read the baked colour of a second stream: red, green
// and blue of the light baked from the level's lights, and alpha 1 where the
// vertex sees the sun, 0 where a caster hides it.
// Materials that receive shadows or reflect an environment pass the world
// position on for the shadow map's lookup and the view ray (not in the
// LowDetail programs of the lower shader levels).
// Sky materials pass the model-space direction on and put every vertex on
// the far plane, so the sky fills only what the world left empty, whatever
// the size of its model and the camera's far distance.
// Materials with a texture coordinate (TexCoord0) pass it on.
layout(std140, binding = 0) uniform ModelVertexConstants0 {
    mat4 gModelMatrix;
    mat4 gViewProjMatrix;
    float gWaterZ;
    vec4 gDynamicLightDirections[3];
    vec4 gDynamicLightDiffuseColors[3];
};
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec4 inNormal;
#ifdef TexCoord0
layout(location = 8) in vec2 inTexCoord0;
out vec2 vTexCoord0;
#endif
out vec3 vNormal;
out vec3 vDynamicLight;
#ifdef SceneLighting
layout(location = 3) in vec4 inBakedLight;
out vec4 vBakedLight;
#endif
#ifdef Sky
out vec3 vSkyDirection;
#endif
#if (defined(ReceiveShadows) || defined(Environment)) && !defined(LowDetail)
out vec3 vWorld;
#endif
void main() {
    vec4 world = gModelMatrix * vec4(inPosition, 1.0);
    vNormal = normalize((gModelMatrix * vec4(inNormal.xyz, 0.0)).xyz);
    vDynamicLight = vec3(0.0);
    for (int i = 0; i < 3; ++i)
        vDynamicLight += gDynamicLightDiffuseColors[i].rgb * max(dot(vNormal, -gDynamicLightDirections[i].xyz), 0.0);
#ifdef SceneLighting
    vBakedLight = inBakedLight;
#endif
    gl_Position = gViewProjMatrix * world;
#ifdef TexCoord0
    vTexCoord0 = inTexCoord0;
#endif
#if (defined(ReceiveShadows) || defined(Environment)) && !defined(LowDetail)
    vWorld = world.xyz;
#endif
#ifdef Sky
    vSkyDirection = inPosition;
    gl_Position.z = gl_Position.w;
#endif
}
