// libs: ky_models
// Arbitrary bytes read as a baked clip and a baked skeleton (each then
// sampled, posed and saved again), and as JSON text given to the clip's
// source reader.
#include "KyAnimation.h"
#include "KyAnimationUtil.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KySkeleton.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Gives the same bytes to three readers in turn: baked clip, baked skeleton, then JSON clip
// source. A stage that fails to load doesn't stop the next, and each drops its object's reference
// either way. They share only the writer, whose output is not checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Capping input at 1048576 bytes also keeps the int32_t casts of size exact.
    if (size > (1 << 20)) return 0;
    KyAnimationTransform pose[KyAnimation::kMaxBones];
    KyArray<uint8_t> out;
    KyBinaryDataWriter writer(&out);

    KyAnimation* clip = new KyAnimation();
    KyBinaryDataReader clipReader(data, int32_t(size));
    if (clip->load(clipReader)) {
        clip->sample(clip->getLength() * 0.5f, pose);
        clip->save(writer);
    }
    clip->removeRef();

    KySkeleton* skeleton = new KySkeleton();
    KyBinaryDataReader skeletonReader(data, int32_t(size));
    // The count comes from the input, and model and matrices hold kMaxBones elements each, so a
    // larger skeleton must not reach the posing call.
    if (skeleton->load(skeletonReader) && skeleton->getBoneCount() <= KyAnimation::kMaxBones) {
        KyAnimationTransform model[KyAnimation::kMaxBones];
        KyMatrix matrices[KyAnimation::kMaxBones];
        KyAnimationUtil::localToModelMatrices(skeleton->getBoneCount(), skeleton->getParentIndices(),
                                              skeleton->getLocalBindPose(), model, matrices);
        skeleton->save(writer);
    }
    skeleton->removeRef();

    KyJsonContainer doc;
    KyJsonReader json;
    // Passing the length keeps zero bytes in the text.
    if (json.loadFromString(doc, std::string(reinterpret_cast<const char*>(data), size))) {
        KyAnimation* source = new KyAnimation();
        if (source->loadSource(doc["KyAnimation"], doc["Additive"].asBool())) source->save(writer);
        source->removeRef();
    }
    return 0;
}
