#pragma once

struct KyVector2 {
    float x = 0.0f, y = 0.0f;
};
