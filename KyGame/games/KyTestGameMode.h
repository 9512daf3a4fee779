#pragma once
// The graphics smoke test ("Test"): a square textured with "Pfx/Chicken"
// turning once every 2 pi seconds of system time about the middle of a
// black screen, drawn from its own vertex and index buffers through the
// render-command queue with the 2D textured basic material. It never asks
// for another mode. Main thread, except the draw callback (drawing thread).
#include "KyGameMode.h"
#include "KyMatrix.h"

#include <cstdint>
#include <memory>
#include <string>

class KyGfxSortMesh;
class KyIndexBuffer;
class KyTextureAsset;
class KyVertexBuffer;

class KyTestGameMode final : public KyGameMode {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr const char* kTextureName = "Pfx/Chicken";

    // x, y, z in the square's own space (corners 0.5 from its centre), u, v.
    struct Vertex {
        float x, y, z, u, v;
    };
    static_assert(sizeof(Vertex) == 20);
    static const Vertex kVertices[4];
    static const uint16_t kIndices[4];

    KyTestGameMode();
    ~KyTestGameMode() override;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // Makes the buffers, their sort mesh and the texture; false when any of
    // them cannot be made (nothing is kept then). Then fades in.
    bool enter() override;
    void exit() override;
    std::string tick(float) override { return std::string(); }
    // Queues the black clear of the back buffer and the square's draw under
    // the queue's current key state.
    void draw() override;

    // The square's transform into screen fractions (x right, y down, 0..1
    // across the display) at `time` seconds on a display of width x height
    // pixels: a turn about Z by -time radians, x scaled by height / width so
    // the square stays square, then moved to the middle (0.5, 0.5).
    static KyMatrix squareTransform(double time, int width, int height);
    // Screen fractions to clip space (y up).
    static KyMatrix screenToClip();

    KyGfxSortMesh* getMesh() const { return m_mesh; }
    const KyTextureAsset* getTexture() const { return m_texture; }

private:
    static void drawSquareCallback(void* data);
    void releaseResources();

    std::unique_ptr<KyVertexBuffer> m_vertexBuffer;
    std::unique_ptr<KyIndexBuffer> m_indexBuffer;
    KyGfxSortMesh* m_mesh = nullptr;      // one reference
    KyTextureAsset* m_texture = nullptr;  // one reference
};
