#pragma once
// Title storage: small named files kept per player, which any player can
// load by the owner's id (the challenge's recorded runs). This is the
// interface; the platform's class is created in its place in the game list.
// Loads end in 0 (loaded), 1 (error) or 2 (not found); saves in an error flag.
// Data that arrives here is another player's: its reader checks it. Main
// thread only.
#include "KyArray.h"
#include "KySystemComponent.h"

#include <cstdint>
#include <string>

class KyTitleStorageManager : public KySystemComponent {
public:
    enum Result : int32_t { kSuccess = 0, kFailure = 1, kNotFound = 2 };

    class LoadCallback {
    public:
        virtual ~LoadCallback() = default;
        virtual void onLoaded(int32_t result, const KyArray<uint8_t>& data, int32_t userValue) = 0;
    };
    class SaveCallback {
    public:
        virtual ~SaveCallback() = default;
        // `error` is false when the file was stored.
        virtual void onSaved(bool error, int32_t userValue) = 0;
    };

    static KyTitleStorageManager* instance() { return s_instance; }

    void resetInstance() override { clearInstance(); }
    virtual bool init() { return true; }
    // The callback (null: none) hears once, on a later tick or at once when
    // nothing can be sent.
    virtual void load(const std::string& userId, const std::string& fileName, LoadCallback* callback,
                      int32_t userValue) = 0;
    virtual void save(const std::string& userId, const std::string& fileName, const KyArray<uint8_t>& data,
                      SaveCallback* callback, int32_t userValue) = 0;
    // The callback's owner goes away: its transfers finish unheard.
    virtual void cancel(const void* callback) = 0;

protected:
    KyTitleStorageManager() { s_instance = this; }
    ~KyTitleStorageManager() override { clearInstance(); }
    void clearInstance() {
        if (s_instance == this) s_instance = nullptr;
    }

private:
    inline static KyTitleStorageManager* s_instance = nullptr;
};
