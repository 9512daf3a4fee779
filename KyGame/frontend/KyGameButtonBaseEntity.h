#pragma once
// The push button of the game's menus: a background that shows "Selected
// Texture" while focused (pad or keyboard) or touched and "Unselected
// Texture" otherwise, an icon drawn by the subclass, a localised caption,
// touch and pad activation, navigation outputs ("NavUp" ... "NavRight",
// with the navigate sound when connected and "Play Nav Sfx" is set),
// "OnFocus", and "Pressed" ("PressedFail" while "Disabled", which also
// greys the pictures). Input counts only while the button is shown and its
// custom transition is fully in; a touch presses it only when it goes down
// and comes up inside "Touch Rect". Its in/out animation is a UI cinematic
// played from the transition: the first half while coming in, the middle
// while in, the second half while going out (restarting when the time
// falls). Main thread only.
#include "KyEntity.h"
#include "KyHook.h"
#include "KyRect.h"
#include "KyTextLayoutOptions.h"
#include "KyUIAnchor.h"
#include "KyUIImageProperty.h"
#include "KyVector2.h"

#include <string>

struct KyColor;
class KyCustomTransitionComponent;
class KyParams;
class KyScriptComponent;
class KyTexture;
class KyUICinematicIF;
struct KyUIDrawParams;

class KyGameButtonBaseEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    // Depth step between the button's layers.
    static constexpr float kLayerStep = 3.5762793e-7f;
    struct Hooks {
        // Plays UI sound `sound` of the game utility (0: "UI/Navigate").
        KyHook<void(int32_t sound)> playUISound{"KyGameButtonBaseEntity.playUISound"};
    };
    static Hooks& hooks();

    KyGameButtonBaseEntity();
    ~KyGameButtonBaseEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoadFinished() override;
    void onPostLoad() override;
    void onPreRelease() override;

    virtual void drawIcon(float depth, const KyColor& color, const KyRect& rect, const KyRect& textureRect) = 0;
    virtual void drawOverlay(float depth, const KyColor& color, const KyUIDrawParams& params);

    // Phase "Cinematics": moves the cinematic to the transition's time.
    void tickCinematic(float dt);
    // The cinematic time for the transition's state and progress.
    float cinematicTime() const;
    void onUITick(const KyParams& params);
    void onUITouch(const KyParams& params);
    void onUIGamePad(const KyParams& params);
    void onUIDraw(const KyParams& params);
    void drawButton(float alpha);
    void drawLayout(bool selected);

    // Shown and fully in: the button takes input.
    bool isTakingInput() const;
    // "SetFocus": the UI focus and "OnFocus" when "Can Have Focus".
    void takeFocus();
    // The anchored screen rectangle of one of the rect properties.
    KyRect getScreenRect(const KyRect& local) const;
    // The caption's string id for the control method.
    const std::string& getCaptionId() const;

    bool isHidden() const { return m_hidden; }
    bool isDisabled() const { return m_disabled; }
    bool isArmed() const { return m_touchState == 1; }
    float getLastCinematicTime() const { return m_lastTime; }
    const KyRect& getImageRect() const { return m_imageRect; }
    const KyRect& getTextRect() const { return m_textRect; }
    const KyRect& getIconRect() const { return m_iconRect; }
    const KyRect& getTouchRect() const { return m_touchRect; }
    KyCustomTransitionComponent& getTransition() const { return *m_transition; }
    KyScriptComponent* getScript() const { return m_script; }
    KyUICinematicIF* getCinematic() const { return m_cinematic; }

protected:
    KyUIAnchor& anchor();
    void fireNavigation(const char* output);
    void firePress();
    void updatePlacement();

    bool m_hiddenProperty = false;
    bool m_disabled = false;
    KyRect m_imageRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyRect m_touchRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyRect m_textRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyRect m_iconRect{0.0f, 0.0f, 0.0f, 0.0f};
    std::string m_font;
    std::string m_stringId, m_gamePadStringId, m_keyboardStringId, m_remoteStringId;
    KyTextLayoutOptions m_layout;
    KyUIImageProperty m_selectedTexture;
    KyUIImageProperty m_unselectedTexture;
    bool m_flipImageX = false, m_flipImageY = false;
    bool m_flipIconX = false, m_flipIconY = false;
    bool m_canHaveFocus = true;
    bool m_swapIconDepth = false;
    int32_t m_randomLength = 0;
    bool m_playNavSfx = true;

    bool m_hidden = false;
    bool m_touchDownPending = false, m_touchHeld = false, m_touchUpPending = false;
    KyVector2 m_touchPoint{0.0f, 0.0f};
    int32_t m_touchState = 0;
    KyUICinematicIF* m_cinematic = nullptr;
    KyUIAnchor m_ownAnchor;  // used while there is no cinematic
    KyScriptComponent* m_script;
    KyCustomTransitionComponent* m_transition;
    float m_lastTime = 0.0f;
    bool m_tickRegistered = false;
};
