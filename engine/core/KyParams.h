#pragma once
// Argument pack of named events and script plugs: a fixed 256-byte buffer of
// type-tagged records, written in order by the sender and read back in the
// same order through a KyParams::KyAccessor. Copyable by value, no allocation.
#include "KyColor.h"
#include "KyHook.h"
#include "KyVector2.h"
#include "KyVector3.h"

#include <cstdint>

class KyAsset;
class KyEntity;

class KyParams {
public:
    enum Type : int32_t {
        kInt = 0,
        kUnsigned = 1,
        kFloat = 2,
        kBool = 3,
        kString = 4,
        kVector2 = 7,
        kVector3 = 8,
        kColor = 10,
        kPointer = 12,
        kAsset = 13,
        kEntity = 14,
    };
    static constexpr int32_t kCapacity = 256;

    // How asset and entity records map to keys and back. The asset factory
    // installs the asset pair and the entity repository `findEntity` while they
    // run; `entityHash` comes from the wiring step, else from the entity model
    // with its first entity. Until then keys read as 0 / null.
    struct Resolvers {
        KyHook<uint32_t(const KyAsset*)> assetKey{"KyParams.assetKey"};
        KyHook<KyAsset*(uint32_t key)> findAsset{"KyParams.findAsset"};
        KyHook<uint32_t(const KyEntity*)> entityHash{"KyParams.entityHash"};
        KyHook<KyEntity*(uint32_t hash)> findEntity{"KyParams.findEntity"};
    };
    static Resolvers& resolvers();

    // Appends one record; a record that would pass 256 bytes is dropped whole.
    void addValue(int32_t tag, const void* payload, int32_t n);
    void addInt(int32_t v) { addValue(kInt, &v, 4); }
    void addUnsigned(uint32_t v) { addValue(kUnsigned, &v, 4); }
    void addFloat(float v) { addValue(kFloat, &v, 4); }
    void addBool(bool v);
    void addString(const char* text);
    void addVector2(const KyVector2& v) { addValue(kVector2, &v, 8); }
    void addVector3(const KyVector3& v) { addValue(kVector3, &v, 16); }
    void addColor(const KyColor& c) { addValue(kColor, &c, 4); }
    void addPointer(const void* p) { addValue(kPointer, &p, 8); }
    void addAsset(const KyAsset* asset);
    void addEntity(const KyEntity* entity);

    int32_t getSize() const { return m_size; }
    const uint8_t* getData() const { return m_data; }

    class KyAccessor {
    public:
        explicit KyAccessor(const KyParams& params) : m_position(params.m_data), m_remaining(params.m_size) {}

        // Tag of the next record, -1 when nothing remains.
        int32_t peekType() const;
        bool verifyNextType(int32_t tag) const { return peekType() == tag; }

        // Each getter reads the next record when it has the expected tag and
        // otherwise returns the zero value without moving.
        int32_t getInt();
        uint32_t getUnsigned();
        float getFloat();
        bool getBool();
        const char* getString();  // points into the pack; "" on a mismatch
        KyVector2 getVector2();
        KyVector3 getVector3();
        KyColor getColor();
        void* getPointer();
        KyAsset* getAsset();    // the loaded asset with the key, no reference added
        KyEntity* getEntity();  // the live entity with the long-name hash

    private:
        bool take(int32_t tag, void* out, int32_t n);

        const uint8_t* m_position;
        int32_t m_remaining;
    };

private:
    uint8_t m_data[kCapacity];
    int32_t m_size = 0;
};

// The parameter types a script plug declares: at most 8 tags.
struct KyParamDecl {
    static constexpr int32_t kMaxParams = 8;

    KyParamDecl() = default;
    template <typename... Tags>
    explicit KyParamDecl(int32_t n, Tags... tags) : count(n) {
        int32_t list[] = {int32_t(tags)..., 0};
        for (int32_t i = 0; i < n && i < kMaxParams && i < int32_t(sizeof...(Tags)); ++i) types[i] = list[i];
    }

    int32_t count = 0;
    int32_t types[kMaxParams] = {};
};

// The answer of an input plug: none, an int, a bool or a string owned by the
// object that answered.
struct KyRetVal {
    enum Type : int32_t { kNone = 0, kInt = 1, kBool = 3, kString = 4 };

    static KyRetVal none() { return {}; }
    static KyRetVal fromInt(int32_t v) {
        KyRetVal r;
        r.type = kInt;
        r.intValue = v;
        return r;
    }
    static KyRetVal fromBool(bool v) {
        KyRetVal r;
        r.type = kBool;
        r.boolValue = v;
        return r;
    }
    static KyRetVal fromString(const char* s) {
        KyRetVal r;
        r.type = kString;
        r.stringValue = s;
        return r;
    }

    int32_t type = kNone;
    union {
        int32_t intValue;
        bool boolValue;
        const char* stringValue = nullptr;
    };
};
