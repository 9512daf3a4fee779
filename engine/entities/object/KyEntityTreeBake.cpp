/*
 * Walks an entity tree recursively and hands the bytes that each onBake call writes to one
 * KyBakedData, skipping empty results.
 */
#include "KyEntityTreeBake.h"

#include "KyArray.h"
#include "KyBakedData.h"
#include "KyBinaryDataWriter.h"
#include "KyComponent.h"
#include "KyEntity.h"
#include "KyHash.h"

int KyEntityTreeBake::bake(KyEntity& root, KyBakedData& out) {
    int added = 0;
    for (KyComponent* c : root.getComponents()) {
        KyArray<uint8_t> bytes;
        KyBinaryDataWriter writer(&bytes);
        // A component must both return true and write bytes to be counted; the entity's own block
        // further down is judged by its size alone.
        if (c->onBake(writer) && bytes.size() > 0) {
            out.add(hashFnv32(c->getClassName(), root.getLongNameHash()), bytes.data(), bytes.size());
            ++added;
        }
    }
    KyArray<uint8_t> own;
    KyBinaryDataWriter writer(&own);
    root.onBake(writer);
    if (own.size() > 0) {
        out.add(root.getLongNameHash(), own.data(), own.size());
        ++added;
    }
    for (KyEntity* child : root.getChildren()) added += bake(*child, out);
    return added;
}
