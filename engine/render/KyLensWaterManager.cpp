/*
 * Builds the concrete manager here, so callers need only the interface header.
 */
#include "KyLensWaterManager.h"

#include "KyLensWaterManagerImpl.h"

KyLensWaterManager* KyLensWaterManager::create() {
    s_instance = new KyLensWaterManagerImpl();
    return s_instance;
}
