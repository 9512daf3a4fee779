/*
 * Reads and writes the baked form of a two-stage shader program. Reading goes strictly forward:
 * both stage blocks first, then the parameter table, and last a pass that checks the table's
 * records against the buffer sizes the stage blocks supplied. Shader code is not copied, so a
 * program that was read keeps pointing into the reader's bytes. Writing emits the same fields in
 * the same order, so the two directions must change together.
 */
#include "KyShaderProgramData.h"

#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"

namespace {

bool readStage(KyBinaryDataReader& reader, KyShaderProgramData::Stage& stage, const char** error) {
    uint32_t count = 0;
    if (!reader.read(stage.hash) || !reader.read(count)) {
        *error = "stage block truncated";
        return false;
    }
    // Checked before the resize, so a corrupt count can neither ask for a huge array nor turn
    // negative in the cast.
    if (count > uint32_t(KyShaderProgramData::kMaxBuffers)) {
        *error = "too many constant buffers in a stage";
        return false;
    }
    stage.bufferSizes.resize(int32_t(count));
    for (uint32_t i = 0; i < count; ++i) {
        if (!reader.read(stage.bufferSizes[int32_t(i)])) {
            *error = "stage block truncated";
            return false;
        }
        if (stage.bufferSizes[int32_t(i)] > KyShaderProgramData::kMaxBufferBytes) {
            *error = "constant buffer too large";
            return false;
        }
    }
    uint32_t length = 0;
    // Compared as unsigned before the cast to int32_t below, so a length with its top bit set is
    // refused instead of becoming a negative skip.
    if (!reader.read(length) || length > uint32_t(reader.remaining())) {
        *error = "code length beyond the data";
        return false;
    }
    // The pointer must be taken before the skip, which moves the offset past the code.
    stage.code = reader.getData() + reader.getOffset();
    stage.codeLength = length;
    reader.skip(int32_t(length));
    return true;
}

}  // namespace

// On failure the stages and tables may already hold part of the record, so the caller must drop
// the object.
bool KyShaderProgramData::read(KyBinaryDataReader& reader, const char** error) {
    const char* ignored = nullptr;
    // Lets the failure paths store a reason without testing for null.
    if (!error) error = &ignored;
    for (Stage& stage : stages) {
        if (!readStage(reader, stage, error)) return false;
    }
    uint32_t tableLength = 0;
    if (!reader.read(tableLength) || tableLength > uint32_t(reader.remaining())) {
        *error = "parameter table length beyond the data";
        return false;
    }
    // Taken after the length word, which the length itself does not count. Two constants and one
    // sampler give 8 + 2 × 16 + 1 × 8 = 48 bytes.
    const int32_t tableEnd = reader.getOffset() + int32_t(tableLength);

    uint32_t constantCount = 0;
    if (!reader.read(constantCount) || constantCount > uint32_t(kMaxConstants)) {
        *error = constantCount > uint32_t(kMaxConstants) ? "too many constants" : "parameter table truncated";
        return false;
    }
    constants.resize(int32_t(constantCount));
    // The records land directly in the structs, so their field order and sizes are the file
    // format. The count limit keeps this at 64 × 16 = 1024 bytes.
    if (!reader.readData(constants.data(), int32_t(constantCount * sizeof(KyShaderConstant)))) {
        *error = "parameter table truncated";
        return false;
    }
    uint32_t samplerCount = 0;
    if (!reader.read(samplerCount) || samplerCount > uint32_t(kMaxSamplers)) {
        *error = samplerCount > uint32_t(kMaxSamplers) ? "too many samplers" : "parameter table truncated";
        return false;
    }
    samplers.resize(int32_t(samplerCount));
    if (!reader.readData(samplers.data(), int32_t(samplerCount * sizeof(KyShaderSampler)))) {
        *error = "parameter table truncated";
        return false;
    }
    if (reader.getOffset() != tableEnd) {
        *error = "parameter table length does not match its records";
        return false;
    }

    for (const KyShaderConstant& c : constants) {
        // The stage is checked first because it indexes stages on the way to the buffer check.
        if (c.stage >= uint32_t(kStageCount)) {
            *error = "constant of an unknown stage";
            return false;
        }
        const Stage& stage = stages[c.stage];
        if (c.bufferIndex >= uint32_t(stage.bufferSizes.size())) {
            *error = "constant in a buffer the stage does not have";
            return false;
        }
        const uint32_t size = stage.bufferSizes[int32_t(c.bufferIndex)];
        // The first test keeps the subtraction from wrapping. In a 64-byte buffer offset 60
        // passes, while 61 leaves 3 bytes and is refused. This guarantees room for one 4-byte
        // value; larger values are bounded when they are set.
        if (c.offset > size || size - c.offset < kMinConstantBytes) {
            *error = "constant outside its buffer";
            return false;
        }
    }
    for (const KyShaderSampler& s : samplers) {
        if (s.slot >= uint32_t(kMaxSamplers)) {
            *error = "sampler slot out of range";
            return false;
        }
    }
    return true;
}

// Applies none of the limits that read() enforces, so a program exceeding them is written but
// refused when read back.
void KyShaderProgramData::write(KyBinaryDataWriter& writer) const {
    for (const Stage& stage : stages) {
        writer.writeValue(stage.hash);
        writer.writeValue(uint32_t(stage.bufferSizes.size()));
        for (uint32_t size : stage.bufferSizes) writer.writeValue(size);
        writer.writeValue(stage.codeLength);
        if (stage.codeLength) writer.writeData(stage.code, int32_t(stage.codeLength));
    }
    // The 8 covers the two count words in front of the constants and the samplers.
    const uint32_t tableLength = 8 + uint32_t(constants.size()) * uint32_t(sizeof(KyShaderConstant)) +
                                 uint32_t(samplers.size()) * uint32_t(sizeof(KyShaderSampler));
    writer.writeValue(tableLength);
    writer.writeValue(uint32_t(constants.size()));
    for (const KyShaderConstant& c : constants) {
        // Must follow the declaration order of KyShaderConstant, since read() fills whole structs.
        writer.writeValue(c.nameHash);
        writer.writeValue(c.stage);
        writer.writeValue(c.bufferIndex);
        writer.writeValue(c.offset);
    }
    writer.writeValue(uint32_t(samplers.size()));
    for (const KyShaderSampler& s : samplers) {
        writer.writeValue(s.nameHash);
        writer.writeValue(s.slot);
    }
}
