#pragma once
// The timeline classes of the game's boats, drivers, ghosts, painted props
// and sirens in cinematics.
class KyTypeRegistry;

void registerCinematicGameActorTypes(KyTypeRegistry& registry);
