#pragma once
// An element's anchored rectangle in normalised UI space, kept from frame to
// frame by the element that draws it: what getUIDrawParams, toNormalized and
// the anchor give, worked out again only when something it comes from has
// changed. The element's own rectangle and anchor are compared bit for bit
// on every call, so a change made any way at all (a property set without
// notify, a plug, a field written directly) is seen; the entity's transform
// and the UI component are compared by their revisions, which change with
// every write of the values read from them (world translation and scale;
// authoring size and transform). The result is always what working it out
// afresh gives. Main thread only, like the entities that keep one.
#include "KyEntity.h"
#include "KyRect.h"
#include "KyTransformComponent.h"
#include "KyUI.h"
#include "KyUIAnchor.h"
#include "KyUIDrawParams.h"

#include <cstdint>
#include <cstring>

class KyUIDrawRectCache {
public:
    // Brings the kept rectangle up to date for `local` (authoring pixels
    // relative to `entity`) under `anchor`; true when it was worked out
    // afresh.
    bool update(const KyEntity* entity, const KyRect& local, const KyUIAnchor& anchor) {
        const KyTransformComponent* transform = entity ? entity->getTransform() : nullptr;
        const uint64_t transformRevision = transform ? transform->getWorldRevision() : 0;
        const KyUI* ui = KyUI::instance();
        const uint64_t uiRevision = ui ? ui->getRevision() : 0;
        // Bits, not values: -0 against 0, or a NaN, must give what they give
        // afresh.
        const uint64_t differ = (word(&local, 0) ^ word(&m_key.local, 0)) | (word(&local, 1) ^ word(&m_key.local, 1)) |
                                (word(&anchor, 0) ^ word(&m_key.anchor, 0)) |
                                (word(&anchor, 1) ^ word(&m_key.anchor, 1)) | uint64_t(transform != m_key.transform) |
                                (transformRevision ^ m_key.transformRevision) | (uiRevision ^ m_key.uiRevision);
        if (!differ) return false;
        refresh(entity, local, anchor, Key{local, anchor, transform, transformRevision, uiRevision});
        return true;
    }

    // The rectangle and the draw parameters of the last update.
    const KyRect& getRect() const { return m_rect; }
    const KyUIDrawParams& getParams() const { return m_params; }

private:
    struct Key {
        KyRect local;
        KyUIAnchor anchor;
        const KyTransformComponent* transform;
        uint64_t transformRevision;
        uint64_t uiRevision;  // 0 without a UI component
    };
    static_assert(sizeof(KyRect) == 16 && sizeof(KyUIAnchor) == 16, "compared as two words each");

    // Bytes 8 * i to 8 * i + 7 of an object.
    static uint64_t word(const void* object, int i) {
        uint64_t w;
        std::memcpy(&w, static_cast<const char*>(object) + 8 * i, sizeof(w));
        return w;
    }
    void refresh(const KyEntity* entity, const KyRect& local, const KyUIAnchor& anchor, const Key& key);

    // A UI revision never given out, so the first update works it out.
    Key m_key{{}, {}, nullptr, 0, ~uint64_t(0)};
    KyRect m_rect;
    KyUIDrawParams m_params;
};
