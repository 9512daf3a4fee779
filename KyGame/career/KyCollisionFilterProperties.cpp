/*
 * Offers a collision group as one choice from a list and a collision mask as one switch per group,
 * both drawn from the same table of single-bit values.
 */
#include "KyCollisionFilterProperties.h"

#include "KyBitFieldProperty.h"
#include "KyProperties.h"
#include "KyStaticIntEnumProperty.h"

namespace {
const KyStaticIntEnumProperty::Entry kCollisionGroups[] = {
    {"Static Prop", 1}, {"Dynamic Prop", 2},    {"Corona Occluder", 4},   {"Ragdoll", 8},
    {"Boat", 16},       {"Force Affector", 32}, {nullptr, 0},
};

// Entry i names the mask bit of entry i in the group table, so both lists must keep the same order
// and length: the fourth pairs "Collide Ragdolls" with 8.
const char* const kCollisionMaskNames[] = {
    "Collide Static Props", "Collide Dynamic Props", "Collide Corona Occluders",
    "Collide Ragdolls",     "Collide Boat",          "Collide Force Affectors",
};
}  // namespace

void addCollisionGroupProperty(KyProperties& properties, int32_t& group) {
    properties.add(new KyStaticIntEnumProperty("Collision Group", group, kCollisionGroups));
}

void addCollisionMaskProperties(KyProperties& properties, uint32_t& mask) {
    // The null name ends the loop, so the closing entry adds no switch.
    for (int i = 0; kCollisionGroups[i].name; ++i)
        properties.add(new KyBitFieldProperty(kCollisionMaskNames[i], mask, uint32_t(kCollisionGroups[i].value)));
}
