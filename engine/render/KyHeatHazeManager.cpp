#include "KyHeatHazeManager.h"

void KyHeatHazeManager::beginScenePass(KyRenderTarget*) {}

void KyHeatHazeManager::endScenePass() {}
