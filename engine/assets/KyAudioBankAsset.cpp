/*
 * Bakes a sound bank and its optional strings bank into one block of data and hands them to the
 * audio system on load. bake and load mirror each other, flag, bank, strings, so a change to one
 * needs the same change in the other and a new kVersion.
 */
#include "KyAudioBankAsset.h"

#include "KyAlAudioBank.h"
#include "KyAssetBakeParams.h"
#include "KyVector4.h"
#include "KyAssetSourceDB.h"
#include "KyAudio.h"
#include "KyBinaryDataReader.h"
#include "KyFileUtil.h"
#include "KyJsonContainer.h"

const KyTypeRecord KyAudioBankAsset::kTypeRecord{"KyAudioBankAsset", &KyAsset::kTypeRecord};

namespace {
void fileProperty(KyJsonContainer& schema, const char* name, const char* extension) {
    KyJsonContainer& p = schema["Properties"].append();
    p["Type"].putValue("File");
    p["Name"].putValue(name);
    p["Extension"].putValue(extension);
    p["DefaultPath"].putValue("Data/Audio");
    p["ToolTip"].putValue("");
}

// Gives a pointer into the reader's own buffer, not a copy. The size is checked against what is
// left before the pointer is formed: a size of 10 with 6 bytes remaining fails.
bool readBlock(KyBinaryDataReader& reader, const uint8_t*& data, uint32_t& size) {
    if (!reader.read(size) || size > uint32_t(reader.remaining())) return false;
    data = reader.getData() + reader.getOffset();
    return reader.skip(int32_t(size));
}
}  // namespace

void KyAudioBankAsset::schema(const KyJsonContainer&, KyJsonContainer& schema) {
    fileProperty(schema, "File", "bank");
    fileProperty(schema, "Strings", "strings.bank");
    KyJsonContainer& p = schema["Properties"].append();
    p["Type"].putValue("Bool");
    p["Name"].putValue("Decompress Samples");
    p["Default"].putValue(true);
    p["ToolTip"].putValue("");
}

bool KyAudioBankAsset::bake(const KyJsonContainer& assetData, KyAssetBakeParams& params) {
    // Data without the member bakes as true, matching the default in schema.
    const bool decompress = assetData.hasMember("Decompress Samples") ? assetData["Decompress Samples"].asBool() : true;
    const uint8_t flag = decompress ? 1 : 0;
    params.writer.writeData(&flag, 1);
    std::string path;
    KyArray<uint8_t> bank;
    if (!KyAssetSourceDB::getSourcePath(assetData["File"].asString(), path) || !KyFileUtil::loadFile(path, bank))
        return false;
    params.writer.writeArray(bank);
    KyArray<uint8_t> strings;
    const std::string& stringsFile = assetData["Strings"].asString();
    if (!stringsFile.empty()) {
        if (!KyAssetSourceDB::getSourcePath(stringsFile, path) || !KyFileUtil::loadFile(path, strings)) return false;
        // bakeOne records only "File", so without this line an edited strings bank would not make
        // the cached bake out of date.
        params.dependencies.addFile(stringsFile);
    }
    // Written even when empty, because load expects a second block every time.
    params.writer.writeArray(strings);
    return true;
}

bool KyAudioBankAsset::load(KyBinaryDataReader& reader) {
    unload();
    uint8_t flag = 0;
    const uint8_t *bankData = nullptr, *stringsData = nullptr;
    uint32_t n = 0, m = 0;
    if (reader.remaining() < 1) return false;
    flag = reader.getData()[reader.getOffset()];
    reader.skip(1);
    // Both blocks are parsed before the audio service is looked up, so malformed data fails the
    // load even in a run without audio.
    if (!readBlock(reader, bankData, n) || !readBlock(reader, stringsData, m)) return false;
    KyAudio* audio = KyAudio::instance();
    // Without audio the asset counts as loaded and both bank pointers stay null.
    if (!audio) return true;
    m_bank = audio->getSystem()->loadBankMemory(bankData, n, flag != 0);
    if (m_bank) m_bank->loadSampleData();
    if (m > 0) {
        m_stringsBank = audio->getSystem()->loadBankMemory(stringsData, m, false);
        audio->onBankLoaded(m_stringsBank);
    }
    return true;
}

// Sample data is released before its bank. Without an audio service the pointers are only dropped.
// Clearing them makes a repeated call harmless, which load and the destructor rely on.
void KyAudioBankAsset::unload() {
    KyAudio* audio = KyAudio::instance();
    if (m_bank && audio) {
        m_bank->unloadSampleData();
        audio->getSystem()->unloadBank(m_bank);
    }
    if (m_stringsBank && audio) audio->getSystem()->unloadBank(m_stringsBank);
    m_bank = m_stringsBank = nullptr;
}
