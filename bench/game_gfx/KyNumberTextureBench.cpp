// The garage's number grid builds its 100 textures by painting each number
// picture in the boat's two colours; against that, the same 100 pictures
// made into textures unchanged. Both sides create and fill their textures
// on the recording device in turns in one run, from the pictures of
// data/Data/Textures/Decals/Numbers decoded once beforehand. The counter
// "recolor_over_copy" is the ratio of the median frames (a frame being all
// 100 textures).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "KyBenchFrameTimes.h"
#include "KyColor.h"
#include "KyGameGfxUtil.h"
#include "KyGfx.h"
#include "KyNullGfx.h"
#include "KyTexture.h"

namespace {
struct NumberPicture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// An uncompressed 32-bit TGA as the texture tools write it (BGRA, rows
// bottom first) into top-first RGBA; false for anything else.
bool loadNumberPicture(const std::string& path, NumberPicture& out) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < 18 || file[2] != 2 || file[16] != 32) return false;
    out.width = file[12] | (file[13] << 8);
    out.height = file[14] | (file[15] << 8);
    const size_t start = 18 + file[0];
    const size_t bytes = size_t(out.width) * size_t(out.height) * 4;
    if (out.width <= 0 || out.height <= 0 || file.size() < start + bytes) return false;
    out.rgba.resize(bytes);
    const bool topFirst = (file[17] & 0x20) != 0;
    for (int32_t y = 0; y < out.height; ++y) {
        const uint8_t* src = &file[start + size_t(topFirst ? y : out.height - 1 - y) * size_t(out.width) * 4];
        uint8_t* dst = &out.rgba[size_t(y) * size_t(out.width) * 4];
        for (int32_t x = 0; x < out.width; ++x, src += 4, dst += 4) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
            dst[3] = src[3];
        }
    }
    return true;
}

KyTexture* numberBenchTexture(KyGfx& gfx, const NumberPicture& p, const uint8_t* pixels) {
    KyTexture* t = gfx.createTexture(p.width, p.height, 0, KyGfxFormat::Rgba8, KyTextureParams());
    if (t) t->setData(0, pixels, uint32_t(p.rgba.size()));
    return t;
}

void BM_NumberGridRecolorAgainstCopy(benchmark::State& state) {
    std::vector<NumberPicture> pictures(100);
    for (int i = 0; i < 100; ++i) {
        char name[96];
        std::snprintf(name, sizeof name, "%s/data/Data/Textures/Decals/Numbers/%02d.tga", KY_SOURCE_DIR, i);
        if (!loadNumberPicture(name, pictures[size_t(i)])) {
            state.SkipWithError(("no number picture " + std::string(name)).c_str());
            return;
        }
    }
    KyNullGfx* gfx = KyNullGfx::create();
    if (!gfx->init(nullptr)) {
        state.SkipWithError("the recording device does not open");
        return;
    }
    const KyColor sky{90, 170, 240, 255}, white{255, 255, 255, 255};
    std::vector<uint8_t> painted;
    std::vector<KyTexture*> made;
    made.reserve(100);
    auto release = [&made] {
        for (KyTexture* t : made)
            if (t) t->removeRef();
        made.clear();
    };
    KyBenchFrameTimes times;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (const NumberPicture& p : pictures) {
            painted.resize(p.rgba.size());
            KyGameGfxUtil::recolorNumber(p.rgba.data(), painted.data(), p.width * p.height, sky, white);
            made.push_back(numberBenchTexture(*gfx, p, painted.data()));
        }
        const double recolor = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        release();
        start = std::chrono::steady_clock::now();
        for (const NumberPicture& p : pictures) {
            painted.assign(p.rgba.begin(), p.rgba.end());
            made.push_back(numberBenchTexture(*gfx, p, painted.data()));
        }
        const double copy = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        release();
        gfx->clearRecording();
        times.add(recolor, copy);
    }
    times.report(state, "recolor_over_copy", "recolor", "copy");
    gfx->resetInstance();
    delete gfx;
}
BENCHMARK(BM_NumberGridRecolorAgainstCopy)->Iterations(300)->Unit(benchmark::kMicrosecond);
}  // namespace
