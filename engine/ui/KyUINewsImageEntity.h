#pragma once
// A picture of a downloaded news screen: "Image File" holds the bytes of a
// JPEG or TGA file inline in the project (binary JSON; {"Base64": …} in
// JSON text). The texture is built once the project has loaded (8-bit RGBA,
// one level, clamped and linearly filtered); bytes that do not decode
// (KyUINewsImageDecoder), or no device, leave the entity without texture,
// and it draws as the base's filled rectangle. Main thread only.
#include "KyArray.h"
#include "KyUIImageBaseEntity.h"

#include <cstdint>

class KyUINewsImageEntity : public KyUIImageBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyUINewsImageEntity();
    // Waits for the drawing thread, then drops the texture.
    ~KyUINewsImageEntity() override;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onLoadFinished() override { buildTexture(); }
    KyTexture* getTexture() override { return m_texture; }

    // Drops the current texture (after the drawing thread is done with it)
    // and builds a new one from "Image File".
    void buildTexture();
    const KyArray<uint8_t>& getImageFile() const { return m_imageFile; }

private:
    void dropTexture();

    KyArray<uint8_t> m_imageFile;
    KyTexture* m_texture = nullptr;  // one reference, may be null
};
