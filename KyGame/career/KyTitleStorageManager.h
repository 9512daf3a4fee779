#pragma once
// Title storage: named files kept per owner (a gamer id), which other
// players can fetch. This is the local stand-in: the files live under a
// folder of their own ("<save folder>TitleStorage/<gamer id>/<name>"), and
// every answer arrives on a later "Network" tick, as it would from the
// service. Results: 0 success, 1 failure, 2 not found. Ids and names whose
// parts are empty or start with "." fail (a gamer id comes from other
// players' leaderboard rows). Main thread only.
#include "KyArray.h"
#include "KySystemComponent.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class KyTitleStorageManager final : public KySystemComponentT<KyTitleStorageManager> {
public:
    static constexpr const char* kComponentName = "KyTitleStorageManager";
    enum Result : int32_t { kSuccess = 0, kFailure = 1, kNotFound = 2 };

    class LoadCallback {
    public:
        virtual ~LoadCallback() = default;
        virtual void onLoaded(int32_t result, const KyArray<uint8_t>& data, int32_t index) = 0;
    };
    class SaveCallback {
    public:
        virtual ~SaveCallback() = default;
        virtual void onSaved(int32_t result) = 0;
    };

    // folder: where the files go (ends in "/"); empty: the file system's
    // save folder. Registers the tick in "Network".
    bool init(const std::string& folder = std::string());
    void release() override;

    void load(const std::string& owner, const std::string& name, LoadCallback* callback, int32_t index);
    void save(const std::string& owner, const std::string& name, const KyArray<uint8_t>& data, SaveCallback* callback);
    // Drops every pending answer for this callback (its owner goes away).
    void cancel(const void* callback);
    // Answers every request made before this tick.
    void tick(float dt);

    // While set, every request fails (no connection).
    void setOffline(bool offline) { m_offline = offline; }
    const std::string& getFolder() const { return m_folder; }
    // The file behind (owner, name); empty when the pair is refused.
    std::string pathOf(const std::string& owner, const std::string& name) const;

private:
    struct Request {
        bool isSave = false;
        std::string owner, name;
        KyArray<uint8_t> data;
        LoadCallback* load = nullptr;
        SaveCallback* save = nullptr;
        int32_t index = 0;
    };
    void answer(Request& request);

    std::string m_folder;
    std::deque<Request> m_requests;
    bool m_offline = false;
};
