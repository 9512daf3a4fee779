#pragma once
// Base of the service that makes the expansion package ("Expansion.apf")
// available before the game starts, a component of the game list. The
// platform's class provides the package (startPlatform) and then calls
// finish; the listener (the first game mode) hears progress, readiness or
// failure, the failure after the player has closed its message box. Main
// thread only.
#include "KySystemComponent.h"

#include <cstdint>
#include <string>

class KyExpansionFileManager : public KySystemComponent {
public:
    class KyListener {
    public:
        virtual ~KyListener() = default;
        virtual void onReady() = 0;
        virtual void onFailed() = 0;
        // fraction 0 .. 1
        virtual void onProgress(float fraction) = 0;
    };

    static KyExpansionFileManager* instance() { return s_instance; }

    void resetInstance() override { clearInstance(); }
    virtual bool init() { return true; }
    // Whether the package is there already (no download needed).
    virtual bool isReady() = 0;
    // Starts the platform's work.
    virtual void startPlatform() = 0;

    // Stores the listener, starts the platform's work and reports progress 0.
    void start(KyListener* listener);
    // An empty result when the package opens as the second package reports
    // ready; otherwise ("ExpansionFail_Corrupt" when the package does not
    // open) a "SimpleA" box with the heading "ExpansionFail_Header" and the
    // result as its body, and failure once it is closed. The listener is
    // forgotten either way.
    void finish(const std::string& result);

    KyListener* getListener() const { return m_listener; }
    // A listener going away before its answer: it hears nothing more.
    void forgetListener(const KyListener* listener) {
        if (m_listener == listener) m_listener = nullptr;
    }
    // The last failure's message ("" before any).
    const std::string& getFailureText() const { return m_failureText; }
    // The id of the failure box while it is up, else 0.
    int32_t getMessageBoxId() const { return m_messageBoxId; }

protected:
    KyExpansionFileManager() { s_instance = this; }
    ~KyExpansionFileManager() override;
    void clearInstance() {
        if (s_instance == this) s_instance = nullptr;
    }
    void reportProgress(float fraction) {
        if (m_listener) m_listener->onProgress(fraction);
    }
    // Opens "Expansion.apf" as the second package (false without packages).
    static bool openExpansionPackage();

private:
    inline static KyExpansionFileManager* s_instance = nullptr;
    KyListener* m_listener = nullptr;
    int32_t m_messageBoxId = 0;
    std::string m_failureText;
};
