/*
 * Makes shadows visible in a read-back frame: ground the shadow map covers comes out dark grey,
 * and lit ground a warm light tone. addReceiverShader puts the shader sources and their
 * description on disk and registers them under "Test/Receiver"; pipelineOf turns the loaded
 * program into a pipeline for position-only vertices. KyReceiver then queues one world-space
 * square per accepted pass, using a material set from outside. KyForwardingHooks passes the
 * queue's material calls to the composer, so the composer must be alive while those calls can
 * arrive.
 */
#pragma once
// What the GL shadow scene tests share: a receiver shader (test content)
// that darkens where "gShadowMap" through "gShadowTextureMatrices" says the
// point is shadowed, as scene shaders do through the composer's hook; the
// ground square drawn with it in every scene pass; the queue's material
// hooks forwarding to the composer; and the settings of a shadowed scene.
#include "KyReadRest.h"
#include "KyComposerTestContent.h"
#include "KyGfx.h"
#include "KyGfxSort.h"
#include "KyPipelineState.h"
#include "KyShaderProgram.h"
#include "KyVertexDeclaration.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// There is no object matrix: positions are taken as world coordinates, and the same value goes to
// the pixel stage for the shadow lookup.
inline const char* const kReceiverVertex = R"(#version 450 core
layout(std140, binding = 0) uniform ReceiverVertexConstants0 { mat4 gViewProjMatrix; };
layout(location = 0) in vec3 inPosition;
out vec3 vWorld;
void main() {
    vWorld = inPosition;
    gl_Position = gViewProjMatrix * vec4(inPosition, 1.0);
}
)";
// The first of the four matrices that maps the point into the unit cube picks the array layer k,
// and the break keeps later layers from overriding it. A point outside all four keeps lit at 1.0.
// The 0.002 taken off the depth stops the surface shadowing itself: a point at 0.500 is compared
// as 0.498.
inline const char* const kReceiverPixel = R"(#version 450 core
layout(std140, binding = 14) uniform ReceiverPixelConstants0 { mat4 gShadowTextureMatrices[4]; };
layout(binding = 3) uniform sampler2DArrayShadow gShadowMap;
in vec3 vWorld;
out vec4 outColor;
void main() {
    float lit = 1.0;
    for (int k = 0; k < 4; ++k) {
        vec4 p = gShadowTextureMatrices[k] * vec4(vWorld, 1.0);
        if (all(greaterThanEqual(p.xyz, vec3(0.0))) && all(lessThanEqual(p.xyz, vec3(1.0)))) {
            lit = texture(gShadowMap, vec4(p.xy, float(k), p.z - 0.002));
            break;
        }
    }
    outColor = vec4(mix(vec3(0.1, 0.1, 0.1), vec3(0.9, 0.8, 0.7), lit), 1.0);
}
)";
// The sizes follow the shader blocks: one mat4 is 64 bytes and four are 256. Names, sizes and the
// sampler slot must change together with the GLSL above.
inline const char* const kReceiverAsset = R"({
  "Parameters": [], "VertexDeclaration": ["Position"],
  "Vertex": "Data/Shaders/Test/Receiver.vert", "Pixel": "Data/Shaders/Test/Receiver.frag",
  "VertexBuffers": [64], "PixelBuffers": [256],
  "Constants": [{"Name": "gViewProjMatrix", "Stage": 0, "Buffer": 0, "Offset": 0},
                {"Name": "gShadowTextureMatrices", "Stage": 1, "Buffer": 0, "Offset": 0}],
  "Samplers": [{"Name": "gShadowMap", "Slot": 3}]
})";

// Adds the receiver shader to a composer test root's content.
inline void addReceiverShader(const std::string& root) {
    // The root must end with a slash, since the paths are joined to it directly.
    std::filesystem::create_directories(root + "Data/Shaders/Test");
    std::ofstream(root + "Data/Shaders/Test/Receiver.vert") << kReceiverVertex;
    std::ofstream(root + "Data/Shaders/Test/Receiver.frag") << kReceiverPixel;
    std::ofstream(root + "Data/Shaders/Test/Receiver.json") << kReceiverAsset;
    const std::string list = root + "Data/AssetLists/Shaders.json";
    std::ifstream in(list);
    std::string text = kyReadRest(in);
    // Cuts the list at its outermost closing brace so that one more entry fits inside: {"A": {}}
    // becomes {"A": {}, then gains the comma, the new entry and a fresh closing brace. The leading
    // comma means the list must already hold at least one entry.
    text.erase(text.find_last_of('}'));
    text += ", \"Test/Receiver\": {\"File\": \"Data/Shaders/Test/Receiver.json\"}}";
    // Reopening the file truncates it, which loses nothing because the whole text was read
    // beforehand.
    std::ofstream(list) << text;
}

// Returns null when the declaration can't be created. The single Float3 at offset 0 matches
// inPosition and the tightly packed corners of KySquare.
inline KyPipelineState* pipelineOf(KyShaderProgram* program) {
    KyGfx* gfx = KyGfx::instance();
    KyVertexDeclarationParams layout;
    layout.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
    KyVertexDeclaration* declaration = gfx->createVertexDeclaration(layout, program);
    KyPipelineState* pipeline = declaration ? gfx->createPipelineState(program, declaration, KyPipelineStateParams{})
                                            : nullptr;
    // Drops the reference gained by creating the declaration, whether or not the pipeline was
    // made; the caller is left with the pipeline alone.
    if (declaration) declaration->removeRef();
    return pipeline;
}

// A flat square at height z, ±half around the origin, as a two-triangle strip.
struct KySquare {
    // Four xyz corners, 12 bytes apart, in strip order: the triangles 0-1-2 and 1-2-3 share the
    // diagonal between corners 1 and 2.
    float v[12];
    KySquare(float half, float z)
        : v{-half, -half, z, half, -half, z, -half, half, z, half, half, z} {}
};

// The ground: one opaque square at z = 0 in every scene pass.
class KyReceiver : public KyGfxComposer::WorldDrawer {
public:
    void drawWorld(const KyGfxDrawParams& params, uint32_t, Scope scope) override {
        // Flagged passes and partial scopes are left out, so the ground isn't queued again for
        // them.
        if (params.flag || scope != Scope::All || !material) return;
        // The square goes into memory from the queue, not the stack, because the callback captures
        // nothing and reads the corners through its data pointer when the command runs.
        KyGfxSort* sort = KyGfxSort::instance();
        *static_cast<KySquare*>(sort->allocateCommandData(sizeof(KySquare), 16)) = KySquare(12.0f, 0.0f);
        sort->submitDrawCommand(KyGfxSortTranslucencyType::Opaque, material, nullptr, [](void* data) {
            // With culling off the square shows from either side, whatever its winding.
            KyGfx::instance()->setCullMode(KyGfxCullMode::None);
            KyGfx::instance()->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, 2, data);
        }, 0.0f);
    }
    // Borrowed: no reference is taken or dropped here, and while it is null drawWorld queues
    // nothing.
    KyGfxSortMaterial* material = nullptr;
};

// Forwards the queue's material hooks to the composer, as the program's wiring does.
class KyForwardingHooks : public KyGfxSortMaterialHooks {
public:
    // The deleter is handed on by reference, so whatever the composer stores in it reaches the
    // queue.
    void* createMaterialExtension(KyGfxSortMaterial& m, KyGfxSortMaterial::ExtensionDeleter& d) override {
        return KyGfxComposer::game()->createMaterialExtension(m, d);
    }
    void applyMaterialExtension(void* e, KyShaderProgram* p) override {
        KyGfxComposer::game()->applyMaterialExtension(e, p);
    }
    void onFrameSubmitted() override {}
};

// Shadow detail defaults to its maximum of 1.0, while antialiasing, soft particles and both water
// effects default to off.
inline const char* const kShadowSceneSettings = R"({"Parameters": [
    {"Name": "Composer/DisplayScale", "Type": "Float", "Default": 1.0, "Min": 0.5, "Max": 1.0, "Step": 0.05},
    {"Name": "Composer/ShadowDetail", "Type": "Float", "Default": 1.0, "Min": 0.0, "Max": 1.0, "Step": 0.25},
    {"Name": "Composer/HalfScaleHBAO", "Type": "Bool", "Default": true},
    {"Name": "Effects/AntiAlias", "Type": "Bool", "Default": false},
    {"Name": "Effects/ColorCorrection", "Type": "Bool", "Default": true},
    {"Name": "Effects/HBAO", "Type": "Bool", "Default": true},
    {"Name": "Effects/RadialBlur", "Type": "Bool", "Default": true},
    {"Name": "Effects/SoftParticles", "Type": "Bool", "Default": false},
    {"Name": "Effects/UnderwaterBlur", "Type": "Bool", "Default": true},
    {"Name": "Gfx/ShaderLOD", "Type": "Int", "Default": 0, "Min": 0, "Max": 2, "Step": 1},
    {"Name": "Water/Reflection", "Type": "Bool", "Default": false},
    {"Name": "Water/Refraction", "Type": "Bool", "Default": false}]})";

