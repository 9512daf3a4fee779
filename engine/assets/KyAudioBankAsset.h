#pragma once
// A sound bank with its optional strings bank. Loading hands both to the
// audio layer of KyAudio and tells KyAudio about the strings bank so that
// the event names follow it. Baked layout: 1 byte decompress-samples flag;
// u32 n, n bytes of the bank file; u32 m, m bytes of the strings bank (0
// without one). A bank the audio layer rejects leaves the asset without it;
// the load still succeeds and its events simply do not exist.
#include "KyAsset.h"

class KyAlAudioBank;
class KyJsonContainer;
struct KyAssetBakeParams;

class KyAudioBankAsset final : public KyAsset {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kVersion = 4;

    ~KyAudioBankAsset() override { unload(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    bool load(KyBinaryDataReader& reader) override;
    void unload() override;

    KyAlAudioBank* getBank() const { return m_bank; }
    KyAlAudioBank* getStringsBank() const { return m_stringsBank; }

    static KyAsset* create() { return new KyAudioBankAsset(); }
    static void schema(const KyJsonContainer& assetData, KyJsonContainer& schema);
    static bool bake(const KyJsonContainer& assetData, KyAssetBakeParams& params);

private:
    KyAlAudioBank* m_bank = nullptr;
    KyAlAudioBank* m_stringsBank = nullptr;
};
