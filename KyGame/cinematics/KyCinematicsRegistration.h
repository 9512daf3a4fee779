#pragma once
// The cinematics library's registration entry: the cinematic entity (and
// the game's own timeline classes after the engine's).
class KyTypeRegistry;

void registerCinematicsTypes(KyTypeRegistry& registry);
// The game's UI cinematic actors with their box track and key, in the
// timeline factory's order (after the game's 3D actors).
void registerGameUICinematicTypes(KyTypeRegistry& registry);
