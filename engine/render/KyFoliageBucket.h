#pragma once
// A bucket of the foliage and flotsam managers: the records of one (texture,
// fog group) pair appended during a pass, and the operations the managers
// share over their lists of buckets. A bucket keeps its own factory
// reference to its texture asset, since queued batches name it; the last
// release waits for the drawing side before the bucket goes. Main thread.
#include "KyArray.h"
#include "KyFoliageInstance.h"
#include "KyGfxSort.h"
#include "KyRefObj.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

class KyGfxSortMaterial;
class KyTextureAsset;

class KyFoliageBucketBase : public KyRefObj {
public:
    KyFoliageBucketBase(KyTextureAsset* texture, uint8_t group);
    ~KyFoliageBucketBase() override;
    KyTextureAsset* getTexture() const { return m_texture; }
    uint8_t getGroup() const { return m_group; }

    // Drops one reference; the last one waits for the drawing side, removes
    // the bucket from `list` and deletes it. Null is ignored.
    template <typename Bucket>
    static void release(Bucket* bucket, std::vector<Bucket*>& list) {
        if (!bucket) return;
        if (bucket->refCount > 1) {
            bucket->removeRef();
            return;
        }
        if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
        list.erase(std::remove(list.begin(), list.end(), bucket), list.end());
        bucket->removeRef();
    }
    // The bucket of `texture` in `list` with one more reference, or a new one
    // (one reference) at the end of the list.
    template <typename Bucket, typename... Args>
    static Bucket* find(std::vector<Bucket*>& list, KyTextureAsset* texture, Args... args) {
        for (Bucket* b : list) {
            if (b->getTexture() == texture) {
                b->addRef();
                return b;
            }
        }
        auto* bucket = new Bucket(texture, args...);
        list.push_back(bucket);
        return bucket;
    }

private:
    KyTextureAsset* m_texture;
    uint8_t m_group;
};

template <typename Record>
class KyFoliageBucket : public KyFoliageBucketBase {
public:
    KyFoliageBucket(KyTextureAsset* texture, uint8_t group) : KyFoliageBucketBase(texture, group) {
        m_instances.reserve(64);
    }
    KyArray<Record>& getInstances() { return m_instances; }
    const KyArray<Record>& getInstances() const { return m_instances; }

    // One draw command per non-empty bucket of `list`, in list order: the
    // header and the records copied into command memory; the buckets are
    // emptied (their storage stays).
    static void submitAll(const std::vector<KyFoliageBucket*>& list, KyGfxSortMaterial* material,
                          KyGfxSortCallback callback) {
        KyGfxSort* sort = KyGfxSort::instance();
        for (KyFoliageBucket* b : list) {
            KyArray<Record>& records = b->m_instances;
            const int32_t n = records.size();
            if (n == 0) continue;
            if (sort) queue(*sort, b->getTexture(), records.data(), n, KyGfxSortTranslucencyType::Foliage, material,
                            callback);
            records.clear();
        }
    }
    // Queues `n` records as one batch.
    static void queue(KyGfxSort& sort, KyTextureAsset* texture, const Record* records, int32_t n,
                      KyGfxSortTranslucencyType type, KyGfxSortMaterial* material, KyGfxSortCallback callback) {
        const size_t bytes = sizeof(KyFoliageBatchHeader) + sizeof(Record) * size_t(n);
        auto* block = static_cast<uint8_t*>(sort.allocateCommandData(uint32_t(bytes), 16));
        if (!block) return;
        auto* header = reinterpret_cast<KyFoliageBatchHeader*>(block);
        header->texture = texture;
        header->count = uint32_t(n);
        std::memcpy(block + sizeof(KyFoliageBatchHeader), records, sizeof(Record) * size_t(n));
        sort.submitDrawCommand(type, material, nullptr, callback, 0.0f);
    }

private:
    KyArray<Record> m_instances;
};
