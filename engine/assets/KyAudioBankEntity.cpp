/*
 * Holds one bank through an asset property built on bankName; getBank asks that property on each
 * call.
 */
#include "KyAudioBankEntity.h"

#include "KyAssetProperty.h"
#include "KyAudioBankAsset.h"

#include <new>

const KyTypeRecord KyAudioBankEntity::kTypeRecord{"KyAudioBankEntity", &KyEntity::kTypeRecord};

// Returns null when memory runs out.
KyEntity* KyAudioBankEntity::create(const char*) { return new (std::nothrow) KyAudioBankEntity(); }

KyAudioBankEntity::KyAudioBankEntity() : KyEntity(0) {
    m_bank = getProperties().add(new KyAssetProperty<KyAudioBankAsset>("Audio Bank", bankName));
}

KyAudioBankAsset* KyAudioBankEntity::getBank() const { return m_bank->getAsset(); }
