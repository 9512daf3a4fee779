#pragma once
// Draws a UI entity tree the way its root draws it: the queue's key state
// set to the full-screen layer, viewport 0, normal drawing and the viewport
// layer, the UI transform and text scale pushed, "OnUIDraw" sent to the
// root and its whole tree, both popped again. Main thread only.
#include "KyGfxSortKey.h"

class KyEntity;
class KyEntityEventWalk;

// With `walk` (made for "OnUIDraw" and kept by the caller from frame to
// frame) the event goes through it; without, down the tree.
void drawUITree(KyEntity& root, KyGfxSortFullScreenLayer fullScreenLayer, KyGfxSortViewportLayer viewportLayer,
                KyEntityEventWalk* walk = nullptr);
