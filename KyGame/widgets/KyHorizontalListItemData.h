#pragma once
// What one carousel item shows and its state: the record an overview fills,
// the horizontal list lays out and draws, and an authored list item entity
// exposes as its properties. Copies share the texture pointers without
// referencing them: the list that created the textures releases them.
#include <string>

#include "KyRect.h"
#include "KyTextLayoutOptions.h"
#include "KyVector2.h"

class KyHorizontalListItemEntity;
class KyTextureAsset;

struct KyHorizontalListItemData {
    KyHorizontalListItemEntity* itemEntity = nullptr;
    std::string name;         // string id, also the key of "SELECTED_LIST_ITEM"
    std::string description;  // string id of "SELECTED_LIST_ITEM_DESC"
    std::string imageName;
    KyTextureAsset* image = nullptr;
    std::string maskName;
    KyTextureAsset* mask = nullptr;
    std::string thumbIconName;
    KyTextureAsset* thumbIcon = nullptr;
    std::string overlayImageName;
    KyTextureAsset* overlayImage = nullptr;
    std::string overlayText;  // string id
    std::string overlayTextFont;
    KyTextLayoutOptions overlayTextOptions;
    KyRect overlayTextRect{0.0f, 0.0f, 0.0f, 0.0f};  // from the item's top-left corner
    std::string lockedImageName;
    KyTextureAsset* lockedImage = nullptr;
    std::string lockedText;  // drawn as it stands
    std::string lockedTextFont;
    KyTextLayoutOptions lockedTextOptions;
    KyRect lockedTextRect{0.0f, 0.0f, 0.0f, 0.0f};
    std::string statusText;  // drawn as it stands
    std::string statusTextFont;
    KyTextLayoutOptions statusTextOptions;
    KyRect statusTextRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyRect displayRect{0.0f, 0.0f, 0.0f, 0.0f};  // the animated rectangle, written by the list
    KyVector2 maxSize{0.0f, 0.0f};               // width x height 0: the picture's size
    bool isDefault = false;
    bool hidden = false;
    bool enabled = true;
    bool locked = false;
};
