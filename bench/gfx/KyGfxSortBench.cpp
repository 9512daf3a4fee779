// The render-command queue on the recording device: queuing a frame of 8,192
// mixed commands and submitting it (sort, walk, callbacks, present), and its
// key sort alone beside std::stable_sort of the same keys.
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyGfxSort.h"
#include "KyIndexBuffer.h"
#include "KyNullGfx.h"
#include "KyPipelineState.h"
#include "KyShaderProgram.h"
#include "KyShaderProgramData.h"
#include "KyVertexDeclaration.h"
#include "KyVertexDeclarationParams.h"
#include "KyVertexBuffer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace {

// Scene sets up the device, the queue, the shared resources and a fixed pseudo-random command
// list, and each benchmark builds its own Scene before its timed loop. queueFrame feeds the list
// to the queue, the queue's submitFrame consumes it, and clearRecording then empties what the
// device recorded. frameKeys goes the same way but copies the sort keys out between queuing and
// submitting, which gives the two sort benchmarks the same input.
constexpr int kCommands = 8192;
constexpr int kPipelines = 4;
constexpr int kMaterials = 32;
constexpr int kMeshes = 16;

// Does no work of its own, so the frame timing shows the queue's cost; DoNotOptimize only keeps
// the argument in use.
void noOpCallback(void* data) { benchmark::DoNotOptimize(data); }

struct Command {
    int kind;  // 0 plain, 1 draw, 2 translucent
    KyGfxSortFullScreenLayer layer;
    int viewport;
    KyGfxSortViewportLayer viewportLayer;
    uint32_t type;
    // Both are indices into Scene's vectors, and a mesh of -1 stands for a command without one.
    int material, mesh;
    float depth;
    uint32_t dataBytes;
};

// A device, a queue without a render thread, shared materials and meshes,
// and one frame's worth of commands in submission order.
class Scene {
public:
    Scene() {
        gfx = KyNullGfx::create();
        gfx->init(nullptr);
        sort = KyGfxSort::create();
        sort->init(false);
        sort->postInit();
        // Each pipeline uses two hashes, one per shader stage, so the step of 2 keeps them apart:
        // p = 1 gets 0x5002 and 0x5003.
        for (int p = 0; p < kPipelines; ++p) pipelines.push_back(makePipeline(uint32_t(0x5000 + 2 * p)));
        for (int m = 0; m < kMaterials; ++m) {
            KyGfxSortMaterialDesc desc;
            desc.setConstantFloat("gTint", float(m));
            // Materials go round the pipelines, eight to each: 1, 5, 9 and so on share pipeline 1.
            materials.push_back(sort->createMaterial(pipelines[size_t(m % kPipelines)], desc));
        }
        for (int m = 0; m < kMeshes; ++m) {
            vertexBuffers.emplace_back(gfx->createVertexBuffer(256, 0));
            indexBuffers.emplace_back(gfx->createIndexBuffer(64, 0));
            // The mesh is given raw pointers while the unique_ptr vectors keep ownership, so the
            // buffers have to outlive the meshes.
            meshes.push_back(sort->createMesh({vertexBuffers.back().get(), indexBuffers.back().get()}));
        }
        // The fixed seed gives every Scene the same commands. How many numbers a pass draws
        // depends on the values drawn, so adding or reordering a draw changes the commands after
        // it and makes timings incomparable with earlier ones.
        std::mt19937 random(4101);
        for (int i = 0; i < kCommands; ++i) {
            Command c;
            const int pick = int(random() % 10);
            // Of ten picks, 0 and 1 give plain commands, 2 to 7 draws, and 8 and 9 translucent
            // draws: about 20, 60 and 20 percent.
            c.kind = pick < 2 ? 0 : (pick < 8 ? 1 : 2);
            c.layer = random() % 8 ? KyGfxSortFullScreenLayer::Game : KyGfxSortFullScreenLayer::UI;
            c.viewport = int(random() % 2);
            c.viewportLayer = KyGfxSortViewportLayer(random() % 4 ? 7 : 1 + random() % 4);
            c.type = c.kind == 2 ? 14 + random() % 2 : 1 + random() % 3;
            c.material = int(random() % kMaterials);
            // The remainder runs from 0 to 16, so subtracting 1 gives -1 (no mesh) about once in
            // 17 and otherwise a valid index up to 15.
            c.mesh = int(random() % (kMeshes + 1)) - 1;
            c.depth = float(random() % 100000) / 100000.0f;
            c.dataBytes = 16 + 16 * (random() % 4);
            commands.push_back(c);
        }
    }

    // Materials and meshes go back through the queue while it still exists, then the queue itself
    // goes, then the pipeline references and buffers, and last the device that made them.
    ~Scene() {
        for (KyGfxSortMaterial* m : materials) sort->releaseMaterial(m);
        for (KyGfxSortMesh* m : meshes) sort->releaseMesh(m);
        sort->preRelease();
        sort->release();
        sort->resetInstance();
        delete sort;
        for (KyPipelineState* p : pipelines) p->removeRef();
        vertexBuffers.clear();
        indexBuffers.clear();
        gfx->release();
        gfx->resetInstance();
        delete gfx;
    }

    void queueFrame() {
        for (const Command& c : commands) {
            sort->setFullScreenLayer(c.layer);
            sort->setViewport(c.viewport);
            sort->setReflectionLayer(1);
            sort->setViewportLayer(c.viewportLayer);
            // Filling the block, 16 to 64 bytes, puts the cost of writing a command's data into
            // the timing.
            std::memset(sort->allocateCommandData(c.dataBytes, 16), 0, c.dataBytes);
            KyGfxSortMesh* mesh = c.mesh < 0 ? nullptr : meshes[size_t(c.mesh)];
            if (c.kind == 0)
                sort->submitCommand(c.type, uint32_t(c.material), &noOpCallback);
            else if (c.kind == 1)
                sort->submitDrawCommand(c.type, materials[size_t(c.material)], mesh, &noOpCallback, c.depth);
            else
                sort->submitTranslucentDrawCommand(c.type, materials[size_t(c.material)], mesh, &noOpCallback,
                                                   c.depth);
        }
    }

    std::vector<uint64_t> frameKeys() {
        queueFrame();
        std::vector<uint64_t> keys;
        // The keys have to be read before submitFrame, which sorts the queue and ends the frame.
        for (int i = 0; i < sort->getSubmitEntryCount(); ++i) keys.push_back(sort->getSubmitKey(i));
        sort->submitFrame();
        gfx->clearRecording();
        return keys;
    }

    KyNullGfx* gfx = nullptr;
    KyGfxSort* sort = nullptr;

private:
    // loadShaderProgram takes a reader, so the two-stage program data is first written to a memory
    // blob and read back from there. The caller owns the returned reference; Scene drops it in its
    // destructor.
    KyPipelineState* makePipeline(uint32_t hash) {
        KyShaderProgramData data;
        const char* code = "code";
        for (uint32_t s = 0; s < 2; ++s) {
            data.stages[s].hash = hash + s;
            data.stages[s].code = reinterpret_cast<const uint8_t*>(code);
            data.stages[s].codeLength = 4;
        }
        KyArray<uint8_t> blob;
        KyBinaryDataWriter writer(&blob);
        data.write(writer);
        KyBinaryDataReader reader(blob.data(), blob.size());
        KyShaderProgram* program = gfx->loadShaderProgram(reader);
        KyVertexDeclarationParams layout;
        layout.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
        KyVertexDeclaration* declaration = gfx->createVertexDeclaration(layout, program);
        KyPipelineState* state = gfx->createPipelineState(program, declaration, KyPipelineStateParams{});
        declaration->removeRef();
        program->removeRef();
        return state;
    }

    std::vector<KyPipelineState*> pipelines;
    std::vector<KyGfxSortMaterial*> materials;
    std::vector<KyGfxSortMesh*> meshes;
    std::vector<std::unique_ptr<KyVertexBuffer>> vertexBuffers;
    std::vector<std::unique_ptr<KyIndexBuffer>> indexBuffers;
    std::vector<Command> commands;
};

// The rate flag scales the 8,192 by the iteration count and divides by the measured time, and the
// inversion turns commands per second into seconds per command: an iteration of 819.2 microseconds
// shows as 100 ns.
void perCommand(benchmark::State& state) {
    state.SetItemsProcessed(int64_t(state.iterations()) * kCommands);
    // Seconds per command, printed with its SI prefix (ns).
    state.counters["per_command"] = benchmark::Counter(double(kCommands),
                                                          benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
}

// Queue 8,192 mixed commands and submit the frame: copy, key, sort, walk,
// rebind what changes, call back and present.
void BM_GfxSortQueueAndSubmitFrame(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.queueFrame();
        scene.sort->submitFrame();
        // Emptied every iteration so that recorded calls don't pile up over the run; this too is
        // inside the timing.
        scene.gfx->clearRecording();
    }
    perCommand(state);
}
BENCHMARK(BM_GfxSortQueueAndSubmitFrame)->Unit(benchmark::kMicrosecond);

// The queue's radix sort of one frame's keys with their indices.
void BM_GfxSortRadixSortKeys(benchmark::State& state) {
    Scene scene;
    const std::vector<uint64_t> frame = scene.frameKeys();
    const int n = int(frame.size());
    std::vector<uint64_t> keys(frame.size());
    std::vector<int32_t> order(frame.size());
    // 12 bytes an entry: room for a second copy of its 8-byte key and 4-byte index.
    std::vector<uint8_t> temp(12 * frame.size());
    for (auto _ : state) {
        // The sort gets both arrays to reorder, so each iteration restores them first; otherwise
        // later iterations would start from sorted keys. The restoring is timed, as is the
        // refilling of the pairs in the std::stable_sort baseline.
        std::copy(frame.begin(), frame.end(), keys.begin());
        std::iota(order.begin(), order.end(), 0);
        KyGfxSort::radixSort(keys.data(), order.data(), n, temp.data());
        benchmark::DoNotOptimize(order.data());
    }
    perCommand(state);
}
BENCHMARK(BM_GfxSortRadixSortKeys)->Unit(benchmark::kMicrosecond);

// Baseline: std::stable_sort of the same keys with their indices.
void BM_GfxSortStdStableSortKeys(benchmark::State& state) {
    Scene scene;
    const std::vector<uint64_t> frame = scene.frameKeys();
    std::vector<std::pair<uint64_t, int32_t>> pairs(frame.size());
    for (auto _ : state) {
        for (size_t i = 0; i < frame.size(); ++i) pairs[i] = {frame[i], int32_t(i)};
        // Only the keys are compared, so entries with equal keys stay in index order through the
        // sort's stability.
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(pairs.data());
    }
    perCommand(state);
}
BENCHMARK(BM_GfxSortStdStableSortKeys)->Unit(benchmark::kMicrosecond);

}  // namespace
