#pragma once
// Builds a baked shader program (KyShaderProgramData's layout) from a shader
// description whose stages are GLSL sources below the file root. Our
// descriptions name them and give the constant and sampler table the device
// binds by (KyGlShaderProgram.h states the GLSL conventions):
//
//   "Vertex", "Pixel":  source files, e.g. "Data/Shaders/Glsl/Textured.vert"
//   "VertexBuffers", "PixelBuffers": std140 block sizes in bytes, by binding
//   "Constants": [{"Name", "Stage" (0 vertex, 1 pixel), "Buffer", "Offset"}]
//   "Samplers":  [{"Name", "Slot"}]
//
// A constant or sampler entry may carry "If" and "IfNot" (a macro name, or
// an array of them): it is kept only when every "If" macro is in the set and
// no "IfNot" macro is, so that a program lists only what its switches use.
//
// Every macro of the set becomes "#define NAME TEXT" right after the source's
// "#version" line (which is added when missing). A LOD compiles its own
// description file ("Shader") with its "Macros" (texts "NAME" or
// "NAME=TEXT") added to the set. The stage hash is the FNV-1a-32 of the final
// source, so equal sources share one device shader.
//
// Fails on a missing or unreadable file, a macro name that is not an
// identifier, a macro text holding a line break, and a table the device would
// refuse.
#include "KyShaderMacros.h"

#include <string>
#include <vector>

class KyBinaryDataWriter;
class KyJsonContainer;

class KyGlslCompiler {
public:
    // With `sourceFiles`, the stage files read are added to it (a baked
    // program depends on them as on its description).
    static bool compile(const KyJsonContainer& description, const KyJsonContainer* lod, const KyShaderMacroSet& macros,
                        KyBinaryDataWriter& output, std::vector<std::string>* sourceFiles = nullptr);
    // The source with the macro lines inserted; false for a bad macro.
    static bool applyMacros(const std::string& source, const KyShaderMacroSet& macros, std::string& out);
    // Whether a table entry's "If" and "IfNot" let it into a program built
    // with `macros`.
    static bool entryApplies(const KyJsonContainer& entry, const KyShaderMacroSet& macros);
};
