#pragma once

// Three floats in a 16-byte lane; the fourth float carries no meaning.
struct alignas(16) KyVector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f, pad = 0.0f;
};
static_assert(sizeof(KyVector3) == 16);
