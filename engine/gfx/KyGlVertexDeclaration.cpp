/*
 * Turns the elements of a vertex declaration into a vertex array object once, at construction;
 * only formats and binding numbers are set, no buffers.
 */
#include "KyGlVertexDeclaration.h"

#include "KyGlShaderProgram.h"

#include <epoxy/gl.h>

namespace {

struct AttributeFormat {
    GLint components;
    GLenum type;
    GLboolean normalized;
    bool integer;
};

// Indexed by KyGfxVertexElementType, so the rows must keep the order of that enum; the assertion
// below catches a wrong count but not swapped rows.
constexpr AttributeFormat kAttributeFormats[] = {
    {1, GL_FLOAT, GL_FALSE, false},          {2, GL_FLOAT, GL_FALSE, false},
    {3, GL_FLOAT, GL_FALSE, false},          {4, GL_FLOAT, GL_FALSE, false},
    {4, GL_BYTE, GL_FALSE, true},            {4, GL_BYTE, GL_TRUE, false},
    {4, GL_UNSIGNED_BYTE, GL_FALSE, true},   {4, GL_UNSIGNED_BYTE, GL_TRUE, false},
    {2, GL_SHORT, GL_TRUE, false},           {4, GL_SHORT, GL_TRUE, false},
    {2, GL_HALF_FLOAT, GL_FALSE, false},     {4, GL_HALF_FLOAT, GL_FALSE, false},
};
static_assert(sizeof(kAttributeFormats) / sizeof(kAttributeFormats[0]) == size_t(KyGfxVertexElementType::Count));

}  // namespace

KyGlVertexDeclaration::KyGlVertexDeclaration(const KyVertexDeclarationParams& params, KyShader* vertexShader)
    : KyVertexDeclaration(params, vertexShader) {
    glCreateVertexArrays(1, &m_vertexArray);
    for (const KyVertexElement& e : getParams().elements) {
        const int location = KyGlShaderProgram::attributeLocation(e.usage, e.usageIndex);
        const int type = int(e.type);
        // The type check keeps the table index in range. A skipped element leaves its attribute
        // disabled.
        if (location < 0 || type < 0 || type >= int(KyGfxVertexElementType::Count)) continue;
        const AttributeFormat& f = kAttributeFormats[type];
        glEnableVertexArrayAttrib(m_vertexArray, GLuint(location));
        // Integer attributes reach the shader unconverted: an unsigned byte of 200 stays 200,
        // while the normalized row turns it into 200/255, about 0.78.
        if (f.integer) {
            glVertexArrayAttribIFormat(m_vertexArray, GLuint(location), f.components, f.type, e.offset);
        } else {
            glVertexArrayAttribFormat(m_vertexArray, GLuint(location), f.components, f.type, f.normalized, e.offset);
        }
        glVertexArrayAttribBinding(m_vertexArray, GLuint(location), e.stream);
    }
}

KyGlVertexDeclaration::~KyGlVertexDeclaration() { releaseDeviceObjects(); }

void KyGlVertexDeclaration::releaseDeviceObjects() {
    if (m_vertexArray) glDeleteVertexArrays(1, &m_vertexArray);
    // Zeroing the name makes a repeated call harmless, which matters because the destructor calls
    // this too.
    m_vertexArray = 0;
}
