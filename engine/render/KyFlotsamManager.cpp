#include "KyFlotsamManager.h"

void KyFlotsamManager::submitBuckets() {}
