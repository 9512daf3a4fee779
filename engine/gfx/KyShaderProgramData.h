#pragma once
// The baked shader program: a vertex stage block, a pixel stage block and the
// parameter table that maps constant and sampler names to places in the
// stages' constant buffers and to sampler slots. All integers are
// little-endian u32, without padding, magic or version:
//
//   stage block (vertex, then pixel): hash; n; n buffer sizes in bytes
//       (buffer i is bound to constant-buffer slot i of the stage);
//       code length L; L bytes of code
//   T = byte length of the table
//   table: N; N × {name hash, stage, buffer index, byte offset};
//          M; M × {name hash, sampler slot}
//
// Equal hashes of the same stage mean the same compiled shader. On the OpenGL
// device the code is GLSL source (see KyGlShaderProgram.h for the rules it
// follows); the recording device keeps it without reading it.
//
// read() checks everything a setter or the device later relies on, so an
// accepted program can never make a setter write outside its buffers.
#include "KyArray.h"

#include <cstdint>

class KyBinaryDataReader;
class KyBinaryDataWriter;

// One record of the constant table. A pointer to it is the handle setters take.
struct KyShaderConstant {
    uint32_t nameHash;     // 32-bit FNV-1a of the constant's name
    uint32_t stage;        // 0 vertex, 1 pixel
    uint32_t bufferIndex;  // constant buffer within that stage
    uint32_t offset;       // bytes into that buffer
};
static_assert(sizeof(KyShaderConstant) == 16);

struct KyShaderSampler {
    uint32_t nameHash;
    uint32_t slot;  // texture slot of the pixel stage
};
static_assert(sizeof(KyShaderSampler) == 8);

class KyShaderProgramData {
public:
    static constexpr int kStageCount = 2;  // 0 vertex, 1 pixel
    static constexpr int kMaxConstants = 64;
    static constexpr int kMaxSamplers = 16;
    // Constant buffers per stage, as many as a stage has slots.
    static constexpr int kMaxBuffers = 14;
    // Bytes per constant buffer (4096 four-float registers).
    static constexpr uint32_t kMaxBufferBytes = 65536;
    // Every constant holds at least one 4-byte value.
    static constexpr uint32_t kMinConstantBytes = 4;

    struct Stage {
        uint32_t hash = 0;
        KyArray<uint32_t> bufferSizes;
        // The code bytes; after read() they point into the reader's stream,
        // which must outlive their use.
        const uint8_t* code = nullptr;
        uint32_t codeLength = 0;
    };

    Stage stages[kStageCount];
    KyArray<KyShaderConstant> constants;
    KyArray<KyShaderSampler> samplers;

    // Reads one program at the reader's offset. False, with a reason in
    // `error` (a static text), when the data is truncated or inconsistent:
    // counts above the limits, a stage other than 0 or 1, a buffer index or
    // offset outside the stage's buffers, a sampler slot above 15, a table
    // whose length does not match its records, lengths beyond the data.
    bool read(KyBinaryDataReader& reader, const char** error);
    // Appends the program in the baked layout.
    void write(KyBinaryDataWriter& writer) const;
};
