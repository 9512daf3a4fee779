#pragma once
// Title storage on the maker's web service: a load posts {"AuthType",
// "AuthID" (the owner's id enciphered), "FileName"} to "/title_storage/load",
// answered by the file as Base64 text or exactly "NotFound"; a save posts the
// same with "FileData" (Base64) to "/title_storage/save", answered exactly
// "true" when stored. Signed out or without the service's address, every
// call fails at once and nothing is sent. Transfers are polled in "Network";
// each finished one calls back in list order, loads before saves. Nothing is
// retried. Main thread only.
#include "KyTitleStorageManager.h"

#include <vector>

class KyHttpRequest;

class KyGenericTitleStorageManager final
    : public KySystemComponentT<KyGenericTitleStorageManager, KyTitleStorageManager> {
public:
    static constexpr const char* kComponentName = "KyGenericTitleStorageManager";
    static constexpr const char* kLoadPath = "/title_storage/load";
    static constexpr const char* kSavePath = "/title_storage/save";

    // Ticks in "Network"; true.
    bool init() override;
    // Stops ticking and drops every transfer unheard.
    void release() override;
    void resetInstance() override;

    void load(const std::string& userId, const std::string& fileName, LoadCallback* callback,
              int32_t userValue) override;
    void save(const std::string& userId, const std::string& fileName, const KyArray<uint8_t>& data,
              SaveCallback* callback, int32_t userValue) override;
    void cancel(const void* callback) override;
    void tick(float dt);

    // A load answer: 2 for exactly "NotFound", 0 with the bytes for Base64
    // text, else 1 with no bytes.
    static int32_t readLoadAnswer(const std::string& text, KyArray<uint8_t>& data);
    // A save answer: stored only for exactly "true".
    static bool readSaveAnswer(const std::string& text) { return text == "true"; }

    size_t getPendingCount() const { return m_loads.size() + m_saves.size(); }
    // A transfer is still under way.
    bool isTransferPending() const;

private:
    struct Load {
        LoadCallback* callback;
        int32_t userValue;
        KyHttpRequest* request;
    };
    struct Save {
        SaveCallback* callback;
        int32_t userValue;
        KyHttpRequest* request;
    };
    // The request of {AuthType, AuthID, FileName}, plus the data for a save;
    // null when nothing can be sent.
    static KyHttpRequest* post(const char* path, const std::string& userId, const std::string& fileName,
                               const KyArray<uint8_t>* data);

    std::vector<Load> m_loads;
    std::vector<Save> m_saves;
};
