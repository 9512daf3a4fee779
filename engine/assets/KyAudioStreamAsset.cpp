/*
 * Defines the type record that derives streamed audio from KyGenericAsset.
 */
#include "KyAudioStreamAsset.h"

const KyTypeRecord KyAudioStreamAsset::kTypeRecord{"KyAudioStreamAsset", &KyGenericAsset::kTypeRecord};
