#include "KyFoliageManager.h"

void KyFoliageManager::submitBuckets() {}
