#pragma once
// The UI system component: the UI coordinate system and the focus slots.
//
// UI space is the authoring rectangle (authoring pixels, 1620 x 1080 once
// start-up has set it) normalised to the unit square, x to the right and y
// downwards. One transform maps it to normalised display coordinates; the
// game builds it from the display's aspect (pillarbox or letterbox) and
// hands it over with the text scale. The inverse maps touch points back.
//
// Focus: three slots, 0 for screens and the HUD, 1 for dialogs, 2 for
// message boxes. Each holds a root (the overlay that owns the slot), the
// current focus and a pending focus that becomes current at the next
// "Input" tick. An entity has focus when it is the current focus of the top
// slot (the highest slot that has a root). Main thread only.
#include "KyMatrix.h"
#include "KySystemComponent.h"
#include "KyWeakRef.h"

#include <cstdint>

class KyEntity;
class KyFontAsset;

class KyUI final : public KySystemComponentT<KyUI> {
public:
    static constexpr const char* kComponentName = "KyUI";
    static constexpr int32_t kFocusSlotCount = 3;
    // Slot 0 serves screens and the HUD, 1 dialogs, 2 message boxes.
    static constexpr int32_t kScreenSlot = 0;
    static constexpr int32_t kDialogSlot = 1;
    static constexpr int32_t kMessageBoxSlot = 2;

    struct KyFocusSlot {
        KyWeakRef<KyEntity> root;
        KyWeakRef<KyEntity> current;
        KyWeakRef<KyEntity> pending;
    };

    KyUI() = default;
    KyUI(const KyUI&) = delete;
    KyUI& operator=(const KyUI&) = delete;
    ~KyUI() override;

    // Keeps the font asset "Dev" when it exists and registers commitFocus in
    // phase "Input". Always true.
    bool init();
    // Gives back the dev font and removes the tick handlers.
    void release() override;

    // Authoring pixels; aspect = width / height.
    void setAuthoringSize(float width, float height);
    float getAuthoringWidth() const { return m_authoringWidth; }
    float getAuthoringHeight() const { return m_authoringHeight; }
    float getAspect() const { return m_aspect; }
    // 1 / width and 1 / height.
    float getInvAuthoringWidth() const { return m_invAuthoringWidth; }
    float getInvAuthoringHeight() const { return m_invAuthoringHeight; }

    // UI space to normalised display space; the inverse is the general 4 x 4
    // inverse (a scale-and-translate transform always has one).
    void setTransform(const KyMatrix& transform);
    const KyMatrix& getTransform() const { return m_transform; }
    const KyMatrix& getInverseTransform() const { return m_inverseTransform; }
    // Changes whenever the authoring size or the transform is set; no two UI
    // components ever share a value, so what is worked out from them can be
    // kept while it stays.
    uint64_t getRevision() const { return m_revision; }
    // Pushed as the text scale while screens draw.
    void setTextScale(float scale) { m_textScale = scale; }
    float getTextScale() const { return m_textScale; }

    // The slot whose root is the entity's root (2, then 1), else slot 0: its
    // current focus is cleared and the entity becomes its pending focus.
    void setFocus(KyEntity* entity);
    // The same for a given slot (0..2; others are ignored); a null entity
    // leaves the slot without focus.
    void setFocusInSlot(int32_t slot, KyEntity* entity);
    // Raises the top slot to `slot` when higher, then sets the slot's root.
    void pushFocusRoot(int32_t slot, KyEntity* root);
    // Clears the slot's root, current and pending focus; when it was the top
    // slot, the top becomes the highest lower slot above 0 that has a root,
    // else 0.
    void popFocusRoot(int32_t slot);
    // Tick handler ("Input"): every slot's pending focus becomes current.
    void commitFocus(float dt);

    int32_t getTopSlot() const { return m_topSlot; }
    const KyFocusSlot& getFocusSlot(int32_t slot) const { return m_focusSlots[slot]; }
    // The current focus of the top slot, or null.
    KyEntity* getFocus() const { return m_focusSlots[m_topSlot].current.get(); }
    bool hasFocus(const KyEntity* entity) const { return entity && getFocus() == entity; }

    KyFontAsset* getDevFont() const { return m_devFont; }

private:
    static inline uint64_t s_revisions = 0;

    KyMatrix m_transform;
    KyMatrix m_inverseTransform;
    float m_textScale = 1.0f;
    float m_authoringWidth = 1280.0f;
    float m_authoringHeight = 720.0f;
    float m_aspect = 1280.0f / 720.0f;
    float m_invAuthoringWidth = 1.0f / 1280.0f;
    float m_invAuthoringHeight = 1.0f / 720.0f;
    uint64_t m_revision = ++s_revisions;
    KyFontAsset* m_devFont = nullptr;
    KyFocusSlot m_focusSlots[kFocusSlotCount];
    int32_t m_topSlot = 0;
};
