#pragma once
// A game entity's physics collision filter as editable properties: the
// group its body belongs to ("Collision Group", one of the game's six
// groups) and one "Collide ..." switch per group for the mask. Neither call
// changes the words; the owner sets their defaults first.
#include <cstdint>

class KyProperties;

void addCollisionGroupProperty(KyProperties& properties, int32_t& group);
void addCollisionMaskProperties(KyProperties& properties, uint32_t& mask);
