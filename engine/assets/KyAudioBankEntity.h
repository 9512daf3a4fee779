#pragma once
// Keeps the audio bank "Audio Bank" loaded for as long as the entity lives,
// which makes the bank's sound events available to the project. An empty
// name, or one that names no bank, holds nothing. Main thread only.
#include "KyEntity.h"

#include <string>

class KyAudioBankAsset;
template <typename T>
class KyAssetProperty;

class KyAudioBankEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyAudioBankEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyAudioBankAsset* getBank() const;

    std::string bankName;

private:
    KyAssetProperty<KyAudioBankAsset>* m_bank;  // owned by the property list
};
