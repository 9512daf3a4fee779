#pragma once
// Base of the tool modes that walk the content's asset list: on enter the
// screen goes black, one viewport is set, and the list is read from the
// game description's "Package"/"Assets" file (an object mapping each asset
// type to the file of that type's list) and sorted by the asset factory's
// type order. The derived mode's tick walks the list.
#include "KyGameMode.h"
#include "KyJsonContainer.h"

#include <deque>
#include <string>
#include <vector>

class KyAssetGameMode : public KyGameMode {
public:
    static const KyTypeRecord kTypeRecord;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    struct Entry {
        std::string typeName;
        std::string name;
        KyJsonContainer info;
    };

    // False when the game description has no "Package" or a list cannot be
    // read.
    bool enter() override;
    void exit() override;

    const std::deque<Entry>& getAssetList() const { return m_assets; }
    // Reads a whole file below the file root; false when it cannot be read.
    static bool readFile(const std::string& name, std::vector<uint8_t>& bytes);
    static bool writeFile(const std::string& name, const std::vector<uint8_t>& bytes);

protected:
    bool buildAssetList(const KyJsonContainer& gameInfo);

    size_t m_nextAsset = 0;
    double m_enterTime = 0.0;
    std::deque<Entry> m_assets;
};
