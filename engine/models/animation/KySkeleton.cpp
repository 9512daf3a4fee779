/*
 * Builds a skeleton from JSON or from baked binary data, writes the baked form and looks bones up
 * by name. Both readers fill names, parents and model-space bind transforms, checking as they go,
 * and then call derive for the local bind pose and inverse matrices, which are not saved. Any
 * failure goes through clear, so no half-filled skeleton remains.
 */
#include "KySkeleton.h"

#include "KyAnimationUtil.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyJsonContainer.h"

#include <cstring>

namespace {
// An array [x, y, z(, w)] or an object {"X", "Y", "Z"(, "W")}; absent
// components keep the value passed in.
void readComponents(const KyJsonContainer& v, float* out, int count) {
    static const char* const kNames[4] = {"X", "Y", "Z", "W"};
    if (v.getType() == KyJsonContainer::kArray) {
        // A short array fills only its leading components and extra elements are ignored.
        for (int i = 0; i < count && i < v.size(); ++i) out[i] = v[i].asFloat();
        return;
    }
    if (v.getType() != KyJsonContainer::kObject) return;
    for (int i = 0; i < count; ++i)
        if (v.hasMember(kNames[i])) out[i] = v[kNames[i]].asFloat();
}
}  // namespace

KyAnimationTransform KySkeleton::readSourceTransform(const KyJsonContainer& transform) {
    KyAnimationTransform t;
    // The components are written through a pointer to the first one, so x, y, z and w must be
    // consecutive floats.
    readComponents(transform["T"], &t.translation.x, 3);
    readComponents(transform["R"], &t.rotation.x, 4);
    readComponents(transform["S"], &t.scale.x, 3);
    return t;
}

void KySkeleton::allocate(int32_t count) {
    m_boneCount = count;
    m_names.resize(count);
    m_parents.resize(count);
    m_bind.resize(count);
    m_localBind.resize(count);
    m_inverseBind.resize(count);
}

// Needs valid parents and m_bind; run it again whenever either changes.
void KySkeleton::derive() {
    KyAnimationUtil::modelToLocal(m_boneCount, m_parents.data(), m_bind.data(), m_localBind.data());
    for (int32_t i = 0; i < m_boneCount; ++i) {
        m_inverseBind[i] = m_bind[i].toMatrix();
        m_inverseBind[i].invert();
    }
}

bool KySkeleton::loadSource(const KyJsonContainer& bones) {
    const int32_t n = bones.getType() == KyJsonContainer::kArray ? bones.size() : 0;
    allocate(n);
    for (int32_t i = 0; i < n; ++i) {
        const KyJsonContainer& bone = bones[i];
        // Clearing the whole buffer supplies the terminator and keeps stray bytes out of the block
        // that save writes.
        std::memset(m_names[i].text, 0, kNameSize);
        const std::string& name = bone["Name"].asString();
        // A name of 31 characters needs 32 bytes and passes; one of 32 needs 33 and is refused.
        if (name.size() + 1 > size_t(kNameSize)) {
            clear();
            return false;
        }
        std::memcpy(m_names[i].text, name.data(), name.size());
        m_parents[i] = -1;
        if (bone.hasMember("ParentIndex")) {
            m_parents[i] = bone["ParentIndex"].asInt();
        } else if (i > 0) {
            clear();  // a second root would break the one-root hierarchy
            return false;
        }
        // For bone 3 only parents 0 to 2 pass. Bone 0 is exempt, since the root's parent is not
        // checked.
        if (i > 0 && (m_parents[i] < 0 || m_parents[i] >= i)) {
            clear();
            return false;
        }
        m_bind[i] = readSourceTransform(bone["Transform"]);
    }
    m_bounds = KyAnimationUtil::getTranslationBounds(n, m_bind.data());
    derive();
    return true;
}

bool KySkeleton::load(KyBinaryDataReader& reader) {
    clear();
    int32_t n = 0;
    // Checked before allocating, so a corrupt count cannot ask for more bones than the remaining
    // bytes could hold. The 64-bit product cannot wrap for a large n.
    if (!reader.read(n) || n < 0 || int64_t(n) * (kNameSize + 4 + KyAnimationTransform::kKeySize) > reader.remaining()) {
        clear();
        return false;
    }
    allocate(n);
    bool ok = reader.readData(m_names.data(), n * kNameSize);
    // Names, parents, transforms and bounds are stored as separate runs, so these loops must
    // follow the order used in save.
    for (int32_t i = 0; ok && i < n; ++i) {
        // Forces a terminator, because getBoneName hands the text out as a C string.
        m_names[i].text[kNameSize - 1] = 0;
        ok = reader.read(m_parents[i]) && (i == 0 || (m_parents[i] >= 0 && m_parents[i] < i));
    }
    for (int32_t i = 0; ok && i < n; ++i) ok = m_bind[i].read(reader);
    ok = ok && reader.read(m_bounds);
    if (!ok) {
        clear();
        return false;
    }
    derive();
    return true;
}

void KySkeleton::save(KyBinaryDataWriter& writer) {
    writer.writeValue(m_boneCount);
    writer.writeData(m_names.data(), m_boneCount * kNameSize);
    for (int32_t i = 0; i < m_boneCount; ++i) writer.writeValue(m_parents[i]);
    for (int32_t i = 0; i < m_boneCount; ++i) m_bind[i].write(writer);
    writer.writeValue(m_bounds);
}

int32_t KySkeleton::getBoneIndex(const char* name) const {
    for (int32_t i = 0; i < m_boneCount; ++i)
        if (std::strncmp(m_names[i].text, name, kNameSize) == 0 && std::strlen(name) < size_t(kNameSize)) return i;
    return -1;
}

void KySkeleton::clear() {
    m_boneCount = 0;
    m_names = {};
    m_parents = {};
    m_bind = {};
    m_localBind = {};
    m_inverseBind = {};
    m_bounds = KyAabb();
}
