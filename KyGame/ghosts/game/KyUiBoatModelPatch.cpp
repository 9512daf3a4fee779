/*
 * Adds the shadow matrix array to what the base patch sets; a null program is ignored and the
 * constant's name is hashed once, on first use.
 */
#include "KyUiBoatModelPatch.h"

#include "KyHash.h"
#include "KyShaderProgram.h"

void KyUiBoatModelPatch::apply(KyShaderProgram* program) const {
    if (!program) return;
    KyModelPatch::apply(program);
    static const uint32_t kShadowMatricesHash = hashFnv32("gShadowTextureMatrices");
    if (const KyShaderConstant* constant = program->getConstantByHash(kShadowMatricesHash))
        program->setConstantMatrixArray(constant, shadowTextureMatrices, kShadowMatrixCount);
}
