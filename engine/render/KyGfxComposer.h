#pragma once
// The engine's door to the game's frame composer. Engine code that draws (the
// render queue, the 3D draw manager, particle, water and heat-haze shaders)
// reaches the game's render targets and per-material shader hook only through
// getGameInterface(), which is null until the game composer exists and again
// after it is destroyed: every user tests it and skips its use when null.
//
// Also owns the full-screen post-process pipelines (KyPostProcess), loaded at
// init once the drawing utilities are up, so both the game composer and engine
// effects find them in one place.
#include "KyPostProcess.h"
#include "KySystemComponent.h"

#include <cstdint>
#include <vector>

struct KyGfxDrawParams;
class KyGfxSortMaterial;
class KyRenderTarget;
class KyShaderProgram;
class KyTexture;

class KyGfxComposer final : public KySystemComponentT<KyGfxComposer> {
public:
    static constexpr const char* kComponentName = "KyGfxComposer";
    static constexpr int kMaxViewports = 8;

    // The game composer as engine code sees it. Viewport arguments are 0..7
    // (the viewport field of the command being drawn). The texture and target
    // queries, createMaterialExtension and applyMaterialExtension may run on
    // the drawing thread; the game changes what they answer only after a
    // queue flush.
    class GameInterface {
    public:
        virtual ~GameInterface() = default;
        // Never null: the white utility texture where the viewport has none.
        virtual KyTexture* getReflectionTexture(int viewport) = 0;
        virtual KyTexture* getSceneCopyTexture(int viewport) = 0;
        virtual KyTexture* getSceneCopyDepthTexture(int viewport) = 0;
        virtual const float* getScreenUvOffset() const = 0;  // 2 floats
        virtual const float* getScreenUvScale() const = 0;   // 2 floats
        // A new record owned by the material from then on; freed by `deleter`.
        virtual void* createMaterialExtension(KyGfxSortMaterial& material, void (*&deleter)(void*)) = 0;
        virtual void applyMaterialExtension(void* extension, KyShaderProgram* program) = 0;
        virtual void onViewDraw(const KyGfxDrawParams& params) = 0;
        virtual void onFrameSubmitted() = 0;
        // May be null.
        virtual KyRenderTarget* getSceneTarget(int viewport) = 0;
        virtual KyRenderTarget* getSceneCopyTarget(int viewport) = 0;
        virtual KyRenderTarget* getBlurTargetA(int viewport) = 0;
        virtual KyRenderTarget* getBlurTargetB(int viewport) = 0;
    };

    // What the world pass draws: the 3D draw manager and any other drawer of
    // world geometry join here; the game composer calls every drawer, in the
    // order they joined, inside its reflection and scene passes.
    class WorldDrawer {
    public:
        // What a pass asks for: everything, or only the entities the
        // collision view keeps (the sky, and the water surface in the scene).
        enum class Scope { All, SkyOnly, WaterAndSky };
        virtual ~WorldDrawer() = default;
        virtual void drawWorld(const KyGfxDrawParams& params, uint32_t zoneMask, Scope scope) = 0;
    };

    // Loads the post-process pipelines when a device, a queue and the shader
    // assets exist; fails start-up when content lists shaders but one of the
    // nine post-process shaders is missing. True otherwise.
    bool init();
    void release() override;

    GameInterface* getGameInterface() const { return m_gameInterface; }
    void setGameInterface(GameInterface* game) { m_gameInterface = game; }
    // The interface of the running composer, or null.
    static GameInterface* game() { return s_instance ? s_instance->m_gameInterface : nullptr; }

    KyPostProcess& getPostProcess() { return m_postProcess; }

    // Each drawer once; removal keeps the others' order.
    void addWorldDrawer(WorldDrawer* drawer);
    void removeWorldDrawer(WorldDrawer* drawer);
    const std::vector<WorldDrawer*>& getWorldDrawers() const { return m_worldDrawers; }

private:
    GameInterface* m_gameInterface = nullptr;
    std::vector<WorldDrawer*> m_worldDrawers;
    KyPostProcess m_postProcess;
};
