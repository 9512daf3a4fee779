/*
 * Looks up each depth program's two matrix constants as it loads, keeping their handles per entry.
 */
#include "KyDepthShaderSet.h"

#include "KyShaderProgram.h"

bool KyDepthShaderSet::onEntryLoaded(int index, KyShaderProgram& program) {
    m_modelMatrix[index] = program.getConstantByName("gModelMatrix");
    m_matrixArray[index] = program.getConstantByName("gMatrixArray");
    return true;
}
