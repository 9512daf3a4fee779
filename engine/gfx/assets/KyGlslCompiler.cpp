/*
 * Turns a shader description into baked program bytes. compile first resolves a LOD into its own
 * description and a widened macro set, then calls itself once without the LOD. For each stage it
 * reads the source, inserts the macros, and records the buffer sizes and a hash of the final text.
 * Constants and samplers that pass entryApplies are added with hashed names. The program is
 * written to a local buffer and read back, and only a clean read reaches the output, so a failure
 * writes nothing there.
 */
#include "KyGlslCompiler.h"

#include "KyArray.h"
#include "KyAssetSourceDB.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyFileUtil.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyShaderProgramData.h"

namespace {
// Letters, digits and underscores, not starting with a digit. This also refuses function-like
// names such as "F(x)".
bool isIdentifier(const std::string& name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// An empty file counts as a failure, just like one that cannot be found or loaded.
bool readSource(const std::string& file, std::string& text) {
    std::string path;
    KyArray<uint8_t> bytes;
    if (!KyAssetSourceDB::getSourcePath(file, path) || !KyFileUtil::loadFile(path, bytes) || bytes.size() == 0)
        return false;
    text.assign(reinterpret_cast<const char*>(bytes.begin()), size_t(bytes.size()));
    return true;
}

// Order matters, since a size's position in the list is its binding. Zero and negative sizes are
// refused before the cast to unsigned, which would turn a negative one into a huge value.
bool readCounts(const KyJsonContainer& list, KyArray<uint32_t>& sizes) {
    if (list.size() > KyShaderProgramData::kMaxBuffers) return false;
    for (int i = 0; i < list.size(); ++i) {
        const int size = list[i].asInt();
        if (size <= 0 || uint32_t(size) > KyShaderProgramData::kMaxBufferBytes) return false;
        sizes.push_back(uint32_t(size));
    }
    return true;
}
}  // namespace

bool KyGlslCompiler::applyMacros(const std::string& source, const KyShaderMacroSet& macros, std::string& out) {
    std::string defines;
    for (const auto& [name, text] : macros) {
        // A line break would end the #define early and leave the rest of the text as shader
        // source.
        if (!isIdentifier(name) || text.find_first_of("\r\n") != std::string::npos) return false;
        defines += "#define " + name + (text.empty() ? "" : " " + text) + "\n";
    }
    // GLSL wants #version ahead of other code, so the defines go after that line. "#version 450
    // core" followed by a body, with A set to 1, becomes the version line, "#define A 1", then the
    // body. Only a directive at the very first character is recognised.
    if (source.compare(0, 8, "#version") == 0) {
        const size_t eol = source.find('\n');
        if (eol == std::string::npos) {
            // The version line has no line break of its own, so one is added to keep the first
            // define off it.
            out = source + "\n" + defines;
        } else {
            out = source.substr(0, eol + 1) + defines + source.substr(eol + 1);
        }
    } else {
        out = "#version 450 core\n" + defines + source;
    }
    return true;
}

bool KyGlslCompiler::entryApplies(const KyJsonContainer& entry, const KyShaderMacroSet& macros) {
    // Accepts one name or an array of names; an empty array passes either test. Only a macro's
    // presence counts, so one defined as 0 is still in the set.
    auto all = [&macros](const KyJsonContainer& names, bool wanted) {
        if (names.getType() == KyJsonContainer::kString) return (macros.count(names.asString()) != 0) == wanted;
        for (int i = 0; i < names.size(); ++i)
            if ((macros.count(names[i].asString()) != 0) != wanted) return false;
        return true;
    };
    return all(entry["If"], true) && all(entry["IfNot"], false);
}

bool KyGlslCompiler::compile(const KyJsonContainer& description, const KyJsonContainer* lod,
                             const KyShaderMacroSet& macros, KyBinaryDataWriter& output,
                             std::vector<std::string>* sourceFiles) {
    if (lod) {
        KyJsonContainer lodDescription;
        if (!KyShaderMacros::loadJsonFile("Data/Shaders/" + (*lod)["Shader"].asString(), lodDescription))
            return false;
        KyShaderMacroSet all = macros;
        const KyJsonContainer& extra = (*lod)["Macros"];
        for (int i = 0; i < extra.size(); ++i) {
            const std::string& m = extra[i].asString();
            // Splits at the first '=', so "A=B=1" defines A as "B=1". A LOD macro replaces one of
            // the same name from the caller's set.
            const size_t eq = m.find('=');
            if (eq == std::string::npos) {
                all[m] = "";
            } else {
                all[m.substr(0, eq)] = m.substr(eq + 1);
            }
        }
        return compile(lodDescription, nullptr, all, output, sourceFiles);
    }

    KyShaderProgramData program;
    std::string sources[KyShaderProgramData::kStageCount];
    const char* stageFiles[] = {"Vertex", "Pixel"};
    const char* stageBuffers[] = {"VertexBuffers", "PixelBuffers"};
    for (int s = 0; s < KyShaderProgramData::kStageCount; ++s) {
        std::string raw;
        // Recorded before the file is read, so a failed compile still reports the file it stopped
        // at.
        if (sourceFiles) sourceFiles->push_back(description[stageFiles[s]].asString());
        if (!readSource(description[stageFiles[s]].asString(), raw) || !applyMacros(raw, macros, sources[s]) ||
            !readCounts(description[stageBuffers[s]], program.stages[s].bufferSizes))
            return false;
        // Points into sources rather than copying, so those strings must stay unchanged until the
        // program has been written.
        program.stages[s].code = reinterpret_cast<const uint8_t*>(sources[s].data());
        program.stages[s].codeLength = uint32_t(sources[s].size());
        program.stages[s].hash = hashFnv32(sources[s].data(), int32_t(sources[s].size()), kFnv32Basis);
    }
    const KyJsonContainer& constants = description["Constants"];
    for (int i = 0; i < constants.size(); ++i) {
        const KyJsonContainer& c = constants[i];
        if (!entryApplies(c, macros)) continue;
        program.constants.push_back(KyShaderConstant{hashFnv32(c["Name"].asCString()), uint32_t(c["Stage"].asInt()),
                                                     uint32_t(c["Buffer"].asInt()), uint32_t(c["Offset"].asInt())});
    }
    const KyJsonContainer& samplers = description["Samplers"];
    for (int i = 0; i < samplers.size(); ++i)
        if (entryApplies(samplers[i], macros))
            program.samplers.push_back(
            KyShaderSampler{hashFnv32(samplers[i]["Name"].asCString()), uint32_t(samplers[i]["Slot"].asInt())});

    // Check the result the way the device will read it.
    KyArray<uint8_t> baked;
    KyBinaryDataWriter writer(&baked);
    program.write(writer);
    KyBinaryDataReader check(baked.begin(), baked.size());
    KyShaderProgramData readBack;
    const char* error = nullptr;
    // Bytes left over after the read also count as failure, since the reader and writer would then
    // disagree on the layout.
    if (!readBack.read(check, &error) || check.remaining() != 0) return false;
    output.writeData(baked.begin(), baked.size());
    return true;
}
