/*
 * Turns plain lists of bones and frames into the JSON trees that loadSource of skeletons and clips
 * reads, so these tests need no asset files. clipSource embeds the tree from skeletonSource, which
 * writes each bone's bind through putTransform; frames go in as raw bytes.
 */
#pragma once
// Builders of skeleton and clip sources for the animation tests.
#include "KyAnimationTransform.h"
#include "KyJsonContainer.h"

#include <string>
#include <vector>

namespace kyanim {

// Parents are positions in the bone list, so the order of the vector matters; -1 marks a root.
struct Bone {
    std::string name;
    int parent;  // -2: no "ParentIndex" member
    KyAnimationTransform bind;
};

inline KyAnimationTransform xf(KyVector3 t, KyQuaternion r = {}, KyVector3 s = {1, 1, 1}) {
    KyAnimationTransform x;
    x.translation = t;
    x.rotation = r;
    x.scale = s;
    return x;
}

inline void putTransform(KyJsonContainer& out, const KyAnimationTransform& t) {
    KyJsonContainer& tr = out["T"];
    for (int i = 0; i < 3; ++i) tr.append().putValue(t.translation[i]);
    KyJsonContainer& r = out["R"];
    // Listed by name to fix the order x, y, z, w.
    for (float c : {t.rotation.x, t.rotation.y, t.rotation.z, t.rotation.w}) r.append().putValue(c);
    KyJsonContainer& s = out["S"];
    for (int i = 0; i < 3; ++i) s.append().putValue(t.scale[i]);
}

inline KyJsonContainer skeletonSource(const std::vector<Bone>& bones) {
    KyJsonContainer out;
    out.makeArray();
    for (const Bone& b : bones) {
        KyJsonContainer& e = out.append();
        e["Name"].putValue(b.name);
        if (b.parent != -2) e["ParentIndex"].putValue(b.parent);
        putTransform(e["Transform"], b.bind);
    }
    return out;
}

// Frames of model-space transforms, one vector per frame.
inline KyJsonContainer clipSource(const std::vector<Bone>& bones, const std::vector<std::vector<KyAnimationTransform>>& frames) {
    KyJsonContainer out;
    out["Skeleton"] = skeletonSource(bones);
    out["FrameCount"].putValue(int(frames.size()));
    KyJsonContainer& blobs = out["Frames"];
    blobs.makeArray();
    // One blob per frame, the raw bytes of its transforms in bone order, so the format follows the
    // memory layout of KyAnimationTransform.
    for (const auto& f : frames) blobs.append().putValue(f.data(), int(f.size() * sizeof(KyAnimationTransform)));
    return out;
}

inline std::vector<Bone> twoBones() {
    return {{"Root", -1, xf({0, 0, 0})}, {"Tip", 0, xf({0, 0, 1})}};
}

}  // namespace kyanim
