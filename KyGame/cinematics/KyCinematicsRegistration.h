#pragma once
// The cinematics library's registration entry: the cinematic entity (and
// the game's own timeline classes after the engine's).
class KyTypeRegistry;

void registerCinematicsTypes(KyTypeRegistry& registry);
