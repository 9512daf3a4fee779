#pragma once
// The depth-pass shaders ("Engine/Depth/…"), with the handles of the model
// matrix "gModelMatrix" and the bone matrices "gMatrixArray" of each entry
// (null where the program lacks them: the static entries have no bones).
#include "KyEngineShaderSet.h"

struct KyShaderConstant;

class KyDepthShaderSet final : public KyEngineShaderSet {
public:
    KyDepthShaderSet() : KyEngineShaderSet("Engine/Depth") {}

    const KyShaderConstant* getModelMatrixHandle(bool skinned, bool alphaTest) const {
        return m_modelMatrix[indexOf(skinned, alphaTest)];
    }
    const KyShaderConstant* getMatrixArrayHandle(bool skinned, bool alphaTest) const {
        return m_matrixArray[indexOf(skinned, alphaTest)];
    }

protected:
    bool onEntryLoaded(int index, KyShaderProgram& program) override;

private:
    const KyShaderConstant* m_modelMatrix[kCount] = {};
    const KyShaderConstant* m_matrixArray[kCount] = {};
};
