/*
 * Resolves a basic shader's constant names to handles once at construction, then writes per-draw
 * values through them. A missing material, program or name leaves its handle null, and
 * setConstants skips it.
 */
#include "KyBasicShader.h"

#include "KyColor.h"
#include "KyGfxSortMaterial.h"
#include "KyMatrix.h"
#include "KyShaderProgram.h"

KyBasicShader::KyBasicShader(KyGfxSortMaterial* material, const char* matrixName, const char* colorName,
                             const char* flagName)
    : m_material(material) {
    KyShaderProgram* program = material ? material->getProgram() : nullptr;
    if (!program) return;
    if (matrixName) m_matrix = program->getConstantByName(matrixName);
    if (colorName) m_color = program->getConstantByName(colorName);
    if (flagName) m_flag = program->getConstantByName(flagName);
}

void KyBasicShader::setConstants(const KyMatrix& modelViewProj, const KyColor& color, bool flag) const {
    // The handles stem from the constructor's lookup, so the material must still have that same
    // program.
    KyShaderProgram* program = m_material ? m_material->getProgram() : nullptr;
    if (!program) return;
    if (m_matrix) program->setConstantMatrix(m_matrix, modelViewProj);
    if (m_color) program->setConstantColor4(m_color, color);
    if (m_flag) program->setConstantBool(m_flag, flag);
}
