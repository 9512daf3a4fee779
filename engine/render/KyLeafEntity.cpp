/*
 * Publishes a leaf's UV corners, flips, tint and bias distance as named properties. The
 * constructor hands each member to its own property object. The baked light gets none, because it
 * belongs to the tree's blob and not to the leaf's settings.
 */
#include "KyLeafEntity.h"

#include "KyBasicProperty.h"

const KyTypeRecord KyLeafEntity::kTypeRecord{"KyLeafEntity", &KyEntity::kTypeRecord};

KyLeafEntity::KyLeafEntity() : KyEntity(0) {
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("U0", u0));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("V0", v0));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("U1", u1));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("V1", v1));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Flip U", flipU));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Flip V", flipV));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Tint", tint));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Bias Distance", biasDistance));
}
