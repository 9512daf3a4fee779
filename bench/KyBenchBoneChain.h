#pragma once
// The animation source the skeleton benchmarks share: a chain of bones 0.1 m
// apart (bone i's parent is bone i - 1) and `frames` frames in which every
// joint bends about X by amplitude × sin((frame + phase) × 0.1) × its index,
// as the clip and skeleton loaders read it ("Skeleton", "FrameCount",
// "Frames" of twelve floats per bone).
#include "KyJsonContainer.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

inline void kyBenchPutVector(KyJsonContainer& out, std::initializer_list<float> values) {
    for (float v : values) out.append().putValue(v);
}

inline KyJsonContainer kyBenchBoneChainSource(int bones, int frames, float amplitude, int phase) {
    KyJsonContainer out;
    KyJsonContainer& skeleton = out["Skeleton"];
    skeleton.makeArray();
    for (int i = 0; i < bones; ++i) {
        KyJsonContainer& bone = skeleton.append();
        bone["Name"].putValue("B" + std::to_string(i));
        if (i) bone["ParentIndex"].putValue(i - 1);
        kyBenchPutVector(bone["Transform"]["T"], {0.0f, 0.0f, 0.1f * float(i)});
    }
    out["FrameCount"].putValue(frames);
    KyJsonContainer& list = out["Frames"];
    list.makeArray();
    std::vector<float> blob(size_t(bones) * 12);
    for (int f = 0; f < frames; ++f) {
        const float a = amplitude * std::sin(float(f + phase) * 0.1f);
        for (int i = 0; i < bones; ++i) {
            float* b = &blob[size_t(i) * 12];
            const float angle = a * float(i);
            b[0] = 0.0f;
            b[1] = -0.1f * float(i) * std::sin(angle);
            b[2] = 0.1f * float(i) * std::cos(angle);
            b[3] = 0.0f;
            b[4] = std::sin(angle / 2);
            b[5] = b[6] = 0.0f;
            b[7] = std::cos(angle / 2);
            b[8] = b[9] = b[10] = 1.0f;
            b[11] = 0.0f;
        }
        list.append().putValue(blob.data(), int(blob.size() * sizeof(float)));
    }
    return out;
}
