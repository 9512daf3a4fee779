#pragma once
// Base of every asset type. Assets are created, shared and destroyed only by
// the asset factory under a (type name, asset name) pair: born empty, filled
// by load from the type's baked bytes, emptied by unload (and filled again on
// reload), destroyed through the virtual destructor when the factory drops the
// last reference. Every accessor of a derived type must answer its empty value
// while the asset is empty, because a failed load still leaves the asset in
// use. Main thread only.
#include "KyArray.h"
#include "KyShareCount.h"
#include "KyTypeRecord.h"

#include <cstdint>
#include <string>

class KyBinaryDataReader;

class KyAsset {
public:
    // "KyAsset", no parent. Each registered type has its own record whose
    // class name equals the type name it is registered under.
    static const KyTypeRecord kTypeRecord;

    KyAsset() = default;
    KyAsset(const KyAsset&) = delete;
    KyAsset& operator=(const KyAsset&) = delete;

    virtual const KyTypeRecord* getTypeRecord() const { return &kTypeRecord; }
    virtual ~KyAsset() = default;
    // Takes over the other asset's content in place so that every holder of
    // this asset sees it. The base changes nothing and answers true.
    virtual bool substitute(const KyAsset* other);
    // Bakes the asset again from its source data and, when that bake works,
    // unloads and loads it from the fresh bytes. Nothing without sources.
    virtual void reload();
    // Builds the content from the baked bytes at the reader's position (the
    // reader's end is the data's end). The bytes belong to the caller and are
    // freed when load returns: keep a copy of what must outlive the call.
    virtual bool load(KyBinaryDataReader& reader) = 0;
    // Frees the content; name, key, references and dependencies stay.
    virtual void unload() = 0;

    const char* getTypeName() const { return getTypeRecord()->className; }
    bool isA(const KyTypeRecord* record) const { return getTypeRecord()->isA(record); }
    template <typename T>
    bool isA() const {
        return isA(&T::kTypeRecord);
    }

    const std::string& getName() const { return m_name; }
    // FNV-1a-32 over the type name continued over the asset name; 0 until set.
    uint32_t getKey() const { return m_key; }
    int32_t getRefCount() const { return m_refCount.get(); }
    // Keys of the assets created or shared while this asset was the innermost
    // one loading, in call order; emptied at the start of each load.
    const KyArray<uint32_t>& getDependencyKeys() const { return m_dependencyKeys; }

    void setNameAndKey(const std::string& name, uint32_t key) {
        m_name = name;
        m_key = key;
    }

private:
    friend class KyAssetFactory;

    std::string m_name;
    uint32_t m_key = 0;
    KyShareCount m_refCount;  // changed by the factory only
    KyArray<uint32_t> m_dependencyKeys;
};
