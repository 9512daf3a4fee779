#include "KyLensWaterManager.h"

bool KyLensWaterManager::isActive(int) const { return false; }

void KyLensWaterManager::setViewportSize(int, int, int) {}

void KyLensWaterManager::submit(int, KyTexture*, KyRenderTarget*) {}
