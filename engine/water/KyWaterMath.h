#pragma once
// Numeric helpers shared by the wave evaluators. fastSinCosCoarse is a
// four-term polynomial, coarser and cheaper than the engine's fastSinCos; the
// two are not interchangeable where results are compared.
#include "KyFastTrig.h"

// Sine and cosine of x radians at once.
KySinCos fastSinCosCoarse(float x);

// Smooth gradient noise in about [-1, 1]; 0 at every lattice point.
float gradientNoise3d(float a, float b, float c);
