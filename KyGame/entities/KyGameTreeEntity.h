#pragma once
// The game's tree: the engine tree with vertex lighting.
#include "KyTreeEntity.h"

class KyVertexColorComponent;

class KyGameTreeEntity : public KyTreeEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyGameTreeEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    KyVertexColorComponent* m_vertexColor;
};
