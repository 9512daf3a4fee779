/*
 * Packs typed values into one buffer and reads them back in order. Each record is a 4-byte tag
 * followed by its payload, without padding or a stored length, so writer and reader must agree on
 * every payload size. Assets and entities travel as 32-bit keys that the shared resolvers
 * translate on both sides.
 */
#include "KyParams.h"

#include <cstring>

KyParams::Resolvers& KyParams::resolvers() {
    // Created on first call, so start-up code in other places can use it whatever the
    // initialisation order.
    static Resolvers r;
    return r;
}

namespace {
// Built at start-up, so the hook list shows these before their first use.
[[maybe_unused]] const KyParams::Resolvers& g_resolversListed = KyParams::resolvers();
}  // namespace

void KyParams::addValue(int32_t tag, const void* payload, int32_t n) {
    // An int record takes 8 bytes, so 32 of them fill the pack and the next is ignored without any
    // signal to the sender.
    if (n < 0 || m_size + 4 + n > kCapacity) return;
    // Records can start at any offset, for instance after a one-byte bool, hence memcpy instead of
    // a typed store.
    std::memcpy(m_data + m_size, &tag, 4);
    if (n > 0) std::memcpy(m_data + m_size + 4, payload, size_t(n));
    m_size += 4 + n;
}

void KyParams::addBool(bool v) {
    const uint8_t b = v ? 1 : 0;
    addValue(kBool, &b, 1);
}

void KyParams::addString(const char* text) {
    if (!text) text = "";
    const size_t len = std::strlen(text);
    // Checked before the cast so that a huge length cannot wrap in int32_t. The longest string
    // that fits an empty pack has 251 characters: 4 + 251 + 1 = 256.
    if (len + 1 > size_t(kCapacity)) return;
    addValue(kString, text, int32_t(len + 1));
}

void KyParams::addAsset(const KyAsset* asset) {
    const uint32_t key = asset ? resolvers().assetKey(asset) : 0u;
    addValue(kAsset, &key, 4);
}

void KyParams::addEntity(const KyEntity* entity) {
    const uint32_t hash = entity ? resolvers().entityHash(entity) : 0u;
    addValue(kEntity, &hash, 4);
}

int32_t KyParams::KyAccessor::peekType() const {
    if (m_remaining < 4) return -1;
    int32_t tag;
    std::memcpy(&tag, m_position, 4);
    return tag;
}

bool KyParams::KyAccessor::take(int32_t tag, void* out, int32_t n) {
    // On failure out is untouched, so the getters return their preset zero. The cursor stays too,
    // and a mismatched record blocks later reads until a getter for its type consumes it.
    if (peekType() != tag || m_remaining < 4 + n) return false;
    std::memcpy(out, m_position + 4, size_t(n));
    m_position += 4 + n;
    m_remaining -= 4 + n;
    return true;
}

int32_t KyParams::KyAccessor::getInt() {
    int32_t v = 0;
    take(kInt, &v, 4);
    return v;
}

uint32_t KyParams::KyAccessor::getUnsigned() {
    uint32_t v = 0;
    take(kUnsigned, &v, 4);
    return v;
}

float KyParams::KyAccessor::getFloat() {
    float v = 0.0f;
    take(kFloat, &v, 4);
    return v;
}

bool KyParams::KyAccessor::getBool() {
    uint8_t v = 0;
    take(kBool, &v, 1);
    return v != 0;
}

const char* KyParams::KyAccessor::getString() {
    if (peekType() != kString) return "";
    const char* text = reinterpret_cast<const char*>(m_position + 4);
    const int32_t avail = m_remaining - 4;
    // The search stops at the end of the data, so text without a terminator yields "" and does not
    // advance.
    const void* end = std::memchr(text, 0, size_t(avail > 0 ? avail : 0));
    if (!end) return "";
    const int32_t len = int32_t(static_cast<const char*>(end) - text);
    m_position += 4 + len + 1;
    m_remaining -= 4 + len + 1;
    // Points into the pack's buffer, so the text is valid only while that pack lives and is
    // unchanged.
    return text;
}

KyVector2 KyParams::KyAccessor::getVector2() {
    KyVector2 v;
    take(kVector2, &v, 8);
    return v;
}

KyVector3 KyParams::KyAccessor::getVector3() {
    KyVector3 v;
    take(kVector3, &v, 16);
    return v;
}

KyColor KyParams::KyAccessor::getColor() {
    KyColor c;
    take(kColor, &c, 4);
    return c;
}

void* KyParams::KyAccessor::getPointer() {
    void* p = nullptr;
    take(kPointer, &p, 8);
    return p;
}

KyAsset* KyParams::KyAccessor::getAsset() {
    uint32_t key = 0;
    take(kAsset, &key, 4);
    // Key 0 stands for a null asset as well as a failed read, and neither reaches the resolver.
    return key ? resolvers().findAsset(key) : nullptr;
}

KyEntity* KyParams::KyAccessor::getEntity() {
    uint32_t hash = 0;
    take(kEntity, &hash, 4);
    return hash ? resolvers().findEntity(hash) : nullptr;
}
