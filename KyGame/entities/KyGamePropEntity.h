#pragma once
// The game's static prop: the engine prop with vertex lighting and depth
// fog, whose body is marked so that a boat striking it hard raises a flag
// of the boat.
#include "KyPropEntity.h"

class KyDepthFogComponent;
class KyVertexColorComponent;

class KyGamePropEntity : public KyPropEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr uint32_t kGamePropFlag = 64;
    static KyEntity* create(const char* typeName);

    KyGamePropEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;

private:
    KyVertexColorComponent* m_vertexColor;
    KyDepthFogComponent* m_depthFog;
};
