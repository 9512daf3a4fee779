#pragma once
// One row of the controls screens: shows what the stored map binds to one
// control ("Channel", for the pad or the keyboard by "Input Type") and, on
// "Start", waits under a "SimpleWait" message box for the next input of
// that device and binds it. Bindings are "+Axis/<axis>" / "-Axis/<axis>"
// (pushed beyond ±0.5), "Button/<button>" and "Key/<key>", with the names
// of the pad and keyboard services; the caption puts the matching
// "Control_Image_*" text before "Control_Axis_<axis>" with "+" or "-",
// "Control_Button_<button>" or "Control_Key_<key>" (the bare key name when
// the string table lacks it), and shows "Unassigned String" when the
// control has no binding.
//
// Every input counts as held when the capture starts, so the button that
// started it, or a stick resting beyond ±0.5, is taken only after it has
// been released once. The first pad (0–7) and, within a pad, the first
// axis and then the first button in index order win. A binding goes into
// the stored map and is applied to the input manager at once, whatever the
// custom-map setting. Escape ends a capture of either device without
// binding anything, so Escape itself cannot be bound; a pad capture with no
// pad connected is refused. Main thread only.
#include "KyGameTextBaseEntity.h"
#include "KyGamePad.h"
#include "KyKeyboard.h"

#include <cstdint>
#include <string>

class KyInputRemappingEntity : public KyGameTextBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;
    enum InputType : int32_t { kGamePad = 0, kKeyboard = 1 };
    static constexpr int32_t kCancelKey = 60;  // "ESCAPE"

    KyInputRemappingEntity();
    ~KyInputRemappingEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    std::string getText() override;
    void onPreRelease() override { endCapture(); }

    // False (and logged) when refused: already capturing, no such channel,
    // or a pad capture with no pad connected.
    bool startCapture();
    void tickCapture(float dt);
    void endCapture();

    // The caption of a stored binding for the input type; "" when it has
    // no caption of its own, so the caller shows the unassigned text.
    static std::string bindingText(int32_t inputType, const std::string& binding);

    bool isCapturing() const { return m_capturing; }
    int32_t getMessageBoxId() const { return m_messageBoxId; }
    void setInputType(int32_t type) { m_inputType = type; }
    void setChannel(const std::string& channel) { m_channel = channel; }
    void setUnassignedString(const std::string& id) { m_unassignedString = id; }

private:
    bool takePadInput(std::string& binding);
    bool takeKeyInput(std::string& binding);
    void bind(const std::string& binding);

    int32_t m_inputType = kGamePad;
    std::string m_channel;
    std::string m_messageBoxHeading;
    std::string m_messageBoxBody;
    std::string m_unassignedString;

    bool m_capturing = false;
    int32_t m_messageBoxId = 0;
    uint32_t m_axisMask[KyGamePad::kControllerCount] = {};
    uint32_t m_buttonMask[KyGamePad::kControllerCount] = {};
    uint8_t m_keyHeld[KyKeyboard::kKeyCount] = {};
    std::string m_text;
};
