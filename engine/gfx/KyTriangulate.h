#pragma once
// Ear-clipping triangulation of a simple 2D polygon for filled immediate
// drawing. Clockwise on screen (y down) is the winding it accepts; a polygon
// running the other way or crossing itself gives a partial or empty result.
#include "KyArray.h"
#include "KyVector2.h"

#include <cstdint>

constexpr int kKyTriangulateMaxPoints = 256;

// Appends three indices per triangle to `out`. Returns false, appending
// nothing, for fewer than 3 or more than kKyTriangulateMaxPoints points.
bool triangulatePolygon2d(const KyVector2* points, int n, KyArray<uint16_t>& out);
