#pragma once
// Draws a UI entity tree the way its root draws it: the queue's key state
// set to the full-screen layer, viewport 0, normal drawing and the viewport
// layer, the UI transform and text scale pushed, "OnUIDraw" sent to the
// root and its whole tree, both popped again. Main thread only.
#include "KyGfxSortKey.h"

class KyEntity;

void drawUITree(KyEntity& root, KyGfxSortFullScreenLayer fullScreenLayer, KyGfxSortViewportLayer viewportLayer);
