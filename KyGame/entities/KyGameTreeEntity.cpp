/*
 * Builds the engine's tree with a vertex colour component added, and offers a factory that returns
 * null when allocation fails.
 */
#include "KyGameTreeEntity.h"

#include "KyVertexBuffer.h"
#include "KyVertexColorComponent.h"

#include <new>

const KyTypeRecord KyGameTreeEntity::kTypeRecord{"KyGameTreeEntity", &KyTreeEntity::kTypeRecord};

KyEntity* KyGameTreeEntity::create(const char*) { return new (std::nothrow) KyGameTreeEntity(); }

KyGameTreeEntity::KyGameTreeEntity() { m_vertexColor = addComponent(new KyVertexColorComponent(this)); }
