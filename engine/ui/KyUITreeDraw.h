#pragma once
// Draws a UI entity tree the way its root draws it: the queue's key state
// set to the full-screen layer, viewport 0, normal drawing and the viewport
// layer, the UI transform and text scale pushed, "OnUIDraw" sent to the
// root and its whole tree, both popped again. Main thread only.
#include "KyGfxSortKey.h"

#include <string>

class KyEntity;
class KyEntityEventWalk;

// With `walk` (made for "OnUIDraw" and kept by the caller from frame to
// frame) the event goes through it; without, down the tree.
void drawUITree(KyEntity& root, KyGfxSortFullScreenLayer fullScreenLayer, KyGfxSortViewportLayer viewportLayer,
                KyEntityEventWalk* walk = nullptr);

// A layout view of the tree: the same key state and transforms, then every
// entity's 2D layout component draws, parents before children in the tree's
// order; the one whose name or long name is `selected` draws as selected.
// Returns the number of layout components drawn.
int drawUILayoutTree(KyEntity& root, const std::string& selected, KyGfxSortFullScreenLayer fullScreenLayer,
                     KyGfxSortViewportLayer viewportLayer);
