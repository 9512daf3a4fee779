#pragma once
// The protocol layer's records and statistics.
#include "EventData.h"
#include "OperationRequest.h"
#include "OperationResponse.h"
#include "TrafficStats.h"
#include "TrafficStatsGameLevel.h"
