/*
 * Collects a shader program description through chained calls, bakes it to bytes and has a device
 * load them, so a test needs no shader files. KyTestProgram holds the description and bake
 * serialises it; loadProgram turns the bytes into a program, and makeTestPipeline goes on from
 * there to a pipeline state. What the two functions return carries a reference that the caller
 * drops with removeRef.
 */
#pragma once
// Bakes small shader programs for the device tests: the two stages' sources,
// their constant-buffer sizes and the parameter table, in the baked layout.
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyGfx.h"
#include "KyHash.h"
#include "KyPipelineState.h"
#include "KyShaderProgram.h"
#include "KyShaderProgramData.h"
#include "KyVertexDeclaration.h"

#include <string>
#include <vector>

struct KyTestProgram {
    std::string vertexSource = "vs";
    std::string pixelSource = "ps";
    uint32_t vertexHash = 0x1001;
    uint32_t pixelHash = 0x2001;
    std::vector<uint32_t> vertexBuffers;
    std::vector<uint32_t> pixelBuffers;
    std::vector<KyShaderConstant> constants;
    std::vector<KyShaderSampler> samplers;

    // The name is kept as its 32-bit hash alone. Returning the object lets calls be chained before
    // bake.
    KyTestProgram& constant(const char* name, uint32_t stage, uint32_t buffer, uint32_t offset) {
        constants.push_back(KyShaderConstant{hashFnv32(name), stage, buffer, offset});
        return *this;
    }
    KyTestProgram& sampler(const char* name, uint32_t slot) {
        samplers.push_back(KyShaderSampler{hashFnv32(name), slot});
        return *this;
    }

    std::vector<uint8_t> bake() const {
        KyShaderProgramData data;
        // Index 0 is the vertex stage and index 1 the pixel stage in these three arrays and in
        // data.stages.
        const std::string* sources[2] = {&vertexSource, &pixelSource};
        const uint32_t hashes[2] = {vertexHash, pixelHash};
        const std::vector<uint32_t>* buffers[2] = {&vertexBuffers, &pixelBuffers};
        for (int s = 0; s < 2; ++s) {
            data.stages[s].hash = hashes[s];
            for (uint32_t size : *buffers[s]) data.stages[s].bufferSizes.push_back(size);
            // This points into the member string, so the data has to be written out while that
            // string is unchanged.
            data.stages[s].code = reinterpret_cast<const uint8_t*>(sources[s]->data());
            data.stages[s].codeLength = uint32_t(sources[s]->size());
        }
        for (const KyShaderConstant& c : constants) data.constants.push_back(c);
        for (const KyShaderSampler& s : samplers) data.samplers.push_back(s);
        KyArray<uint8_t> out;
        KyBinaryDataWriter writer(&out);
        data.write(writer);
        return std::vector<uint8_t>(out.begin(), out.end());
    }
};

inline KyShaderProgram* loadProgram(KyGfx& gfx, const std::vector<uint8_t>& blob) {
    KyBinaryDataReader reader(blob.data(), int32_t(blob.size()));
    return gfx.loadShaderProgram(reader);
}

// A pipeline state whose stream 0 is one float position element of `stride`
// bytes (4 to 16), on a program without constants; the caller holds its only
// reference.
inline KyPipelineState* makeTestPipeline(KyGfx& gfx, uint32_t stride, uint32_t vertexHash = 0x7001) {
    KyTestProgram test;
    test.vertexHash = vertexHash;
    test.pixelHash = vertexHash + 1;
    KyShaderProgram* program = loadProgram(gfx, test.bake());
    KyVertexDeclarationParams params;
    // The element types begin at 0 with one to four floats, so a stride of 12 gives 12 / 4 - 1 =
    // 2, the three-float type.
    params.addElement(0, KyGfxVertexElementType(stride / 4 - 1), KyGfxVertexUsage::Position, 0);
    KyVertexDeclaration* declaration = gfx.createVertexDeclaration(params, program);
    KyPipelineState* state = gfx.createPipelineState(program, declaration, KyPipelineStateParams{});
    // The state holds references of its own, so it outlives these two releases. The null checks
    // cover a program or declaration that could not be created.
    if (declaration) declaration->removeRef();
    if (program) program->removeRef();
    return state;
}
