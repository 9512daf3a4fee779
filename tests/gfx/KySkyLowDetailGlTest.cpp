// The cloudy sky's two programs on the OpenGL device, headless: the full one
// (the gradient worked out per pixel, the cloud cube laid over it) and the
// lower shader levels' LowDetail one (one baked cube holding both), built
// from the shipped model shader and drawn with the shipped cubes over the
// whole sky box around the eye, looking at the horizon and up into the
// clouds; the two frames are read back and compared pixel by pixel.
#include "KyReadRest.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyCubeTexture.h"
#include "KyGlCubeTexture.h"
#include "KyGlTestVideo.h"
#include "KyGlslCompiler.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyShaderMacros.h"
#include "KyTextureConverter.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kSkyWidth = 320;
constexpr int kSkyHeight = 240;
constexpr float kHalf = 400.0f;  // the sky box's half size, as the shipped model has it

std::string shippedFile(const std::string& relative) {
    std::ifstream in(std::string(KY_SOURCE_DIR) + "/data/" + relative, std::ios::binary);
    EXPECT_TRUE(in.good()) << relative;
    return kyReadRest(in);
}

GLuint compileStage(GLenum type, const std::string& source) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        ADD_FAILURE() << log;
    }
    return shader;
}

// The model shader's sky program of a cloudy sky material, full or LowDetail.
GLuint skyProgram(bool lowDetail) {
    KyShaderMacroSet macros{{"Sky", ""}, {"SkyClouds", ""}};
    if (lowDetail) macros["LowDetail"] = "";
    std::string vertex, pixel;
    EXPECT_TRUE(KyGlslCompiler::applyMacros(shippedFile("Data/Shaders/Glsl/Model.vert"), macros, vertex));
    EXPECT_TRUE(KyGlslCompiler::applyMacros(shippedFile("Data/Shaders/Glsl/Model.frag"), macros, pixel));
    GLuint program = glCreateProgram();
    GLuint vs = compileStage(GL_VERTEX_SHADER, vertex), fs = compileStage(GL_FRAGMENT_SHADER, pixel);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    EXPECT_TRUE(ok);
    return program;
}

// A shipped cube source converted as its asset entry bakes it (wrap, linear,
// no mips).
KyCubeTexture* shippedCube(KyGfx& gfx, const char* name) {
    KyTextureParams params;
    params.addressU = params.addressV = int32_t(KyGfxTextureAddress::Wrap);
    params.magFilter = params.minFilter = int32_t(KyGfxTextureFilter::Linear);
    params.mipFilter = int32_t(KyGfxMipFilter::None);
    KyArray<uint8_t> bytes;
    KyBinaryDataWriter writer(&bytes);
    const std::string path = std::string(KY_SOURCE_DIR) + "/data/Data/Textures/Sky/" + name + ".tga";
    if (!KyTextureConverter::convertCube(path, params, writer)) return nullptr;
    KyBinaryDataReader reader(bytes.data(), bytes.size());
    return gfx.loadCubeTexture(reader, 0);
}

// The sky box's six faces as two triangles each (model space, z up).
std::vector<float> skyBoxTriangles() {
    std::vector<float> out;
    const float h = kHalf;
    auto quad = [&](const float (&c)[4][3]) {
        for (int i : {0, 1, 2, 0, 2, 3}) out.insert(out.end(), {c[i][0], c[i][1], c[i][2]});
    };
    quad({{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}});
    quad({{-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-h, -h, h}});
    quad({{-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}});
    quad({{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}});
    quad({{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}});
    quad({{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}});
    return out;
}

class SkyLowDetailGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("sky test", kSkyWidth, kSkyHeight);
        if (IsSkipped()) return;
        file.create();
        file->init(std::string(KY_SOURCE_DIR) + "/data/", "");
        glCreateFramebuffers(1, &framebuffer);
        glCreateRenderbuffers(1, &color);
        glNamedRenderbufferStorage(color, GL_RGBA8, kSkyWidth, kSkyHeight);
        glNamedFramebufferRenderbuffer(framebuffer, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glCreateBuffers(1, &vertexConstants);
        glNamedBufferData(vertexConstants, 240, nullptr, GL_DYNAMIC_DRAW);
        glCreateBuffers(1, &pixelConstants);
        glNamedBufferData(pixelConstants, 320, nullptr, GL_DYNAMIC_DRAW);
        const std::vector<float> box = skyBoxTriangles();
        triangles = GLsizei(box.size() / 3);
        glCreateBuffers(1, &vertices);
        glNamedBufferData(vertices, GLsizeiptr(box.size() * sizeof(float)), box.data(), GL_STATIC_DRAW);
        glCreateVertexArrays(1, &vertexArray);
        glVertexArrayVertexBuffer(vertexArray, 0, vertices, 0, 12);
        glVertexArrayAttribFormat(vertexArray, 0, 3, GL_FLOAT, GL_FALSE, 0);
        glVertexArrayAttribBinding(vertexArray, 0, 0);
        glEnableVertexArrayAttrib(vertexArray, 0);
    }
    void TearDown() override {
        if (gfx) {
            glDeleteVertexArrays(1, &vertexArray);
            GLuint buffers[] = {vertices, vertexConstants, pixelConstants};
            glDeleteBuffers(3, buffers);
            glDeleteRenderbuffers(1, &color);
            glDeleteFramebuffers(1, &framebuffer);
        }
        closeDevice();
        file.reset();
    }

    // The sky seen from its centre pitched up by `pitch` radians (90 degrees
    // across), tinted `tint`, drawn by `program` with both cubes bound where
    // the material binds them; RGBA rows as read back.
    std::vector<uint8_t> draw(GLuint program, float pitch, const float (&tint)[3], KyCubeTexture* clouds,
                              KyCubeTexture* baked) {
        // Column-major: clip = (right . p, up . p, 0, forward . p); the
        // program puts every vertex on the far plane itself.
        const float c = std::cos(pitch), s = std::sin(pitch);
        float vertexData[60] = {};
        for (int i = 0; i < 4; ++i) vertexData[i * 5] = 1.0f;  // gModelMatrix: identity
        const float viewProj[16] = {1, 0, 0, 0, 0, -s, 0, c, 0, c, 0, s, 0, 0, 0, 0};
        std::memcpy(vertexData + 16, viewProj, sizeof viewProj);
        glNamedBufferSubData(vertexConstants, 0, sizeof vertexData, vertexData);
        float pixelData[8] = {tint[0], tint[1], tint[2], 1, 1, 1, 1, 1};
        glNamedBufferSubData(pixelConstants, 0, sizeof pixelData, pixelData);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, kSkyWidth, kSkyHeight);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glBindBufferBase(GL_UNIFORM_BUFFER, 0, vertexConstants);
        glBindBufferBase(GL_UNIFORM_BUFFER, 14, pixelConstants);
        auto* cloudsGl = static_cast<KyGlCubeTexture*>(clouds);
        auto* bakedGl = static_cast<KyGlCubeTexture*>(baked);
        glBindTextureUnit(4, cloudsGl->getGlTexture());
        glBindSampler(4, cloudsGl->getGlSampler());
        glBindTextureUnit(3, bakedGl->getGlTexture());
        glBindSampler(3, bakedGl->getGlSampler());
        glBindVertexArray(vertexArray);
        glDrawArrays(GL_TRIANGLES, 0, triangles);
        std::vector<uint8_t> pixels(size_t(kSkyWidth) * kSkyHeight * 4);
        glReadPixels(0, 0, kSkyWidth, kSkyHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindVertexArray(0);
        glUseProgram(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return pixels;
    }

    KyScopedComponent<KyPosixFile> file;  // the shipped cubes' sources
    GLuint framebuffer = 0, color = 0, vertexConstants = 0, pixelConstants = 0, vertices = 0, vertexArray = 0;
    GLsizei triangles = 0;
};

}  // namespace

TEST_F(SkyLowDetailGlTest, TheLowerLevelsSkyDrawsTheFullProgramsSkyWithinAFewLevels) {
    if (IsSkipped()) return;
    const GLuint full = skyProgram(false), low = skyProgram(true);
    // The shipped materials' tints (Data/AssetLists/Materials.json).
    const struct {
        const char* clouds;
        float tint[3];
    } skies[] = {{"DayClouds", {64 / 255.0f, 128 / 255.0f, 214 / 255.0f}},
                 {"DuskClouds", {120 / 255.0f, 84 / 255.0f, 140 / 255.0f}}};
    for (const auto& sky : skies) {
        KyCubeTexture* clouds = shippedCube(*gfx, sky.clouds);
        KyCubeTexture* baked = shippedCube(*gfx, (std::string(sky.clouds) + "Low").c_str());
        ASSERT_NE(clouds, nullptr) << sky.clouds;
        ASSERT_NE(baked, nullptr) << sky.clouds;
        for (float pitch : {0.0f, 0.7f}) {
            SCOPED_TRACE(std::string(sky.clouds) + (pitch == 0.0f ? ", at the horizon" : ", looking up"));
            const std::vector<uint8_t> a = draw(full, pitch, sky.tint, clouds, baked);
            const std::vector<uint8_t> b = draw(low, pitch, sky.tint, clouds, baked);
            std::vector<int> diffs;
            for (size_t i = 0; i < a.size(); i += 4) {
                int d = 0;
                for (size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(int(a[i + k]) - int(b[i + k])));
                diffs.push_back(d);
                // The clear colour (magenta) left anywhere means a pixel drawn by neither.
                EXPECT_FALSE(a[i] == 255 && a[i + 1] == 0 && a[i + 2] == 255) << "pixel " << i / 4 << " undrawn";
            }
            std::sort(diffs.begin(), diffs.end());
            double mean = 0;
            for (int d : diffs) mean += d;
            mean /= double(diffs.size());
            // Baked at twice the clouds' resolution, the gradient's turn at the
            // horizon is off by a few levels at most; the rest by one or two.
            EXPECT_LE(mean, 1.0);
            EXPECT_LE(diffs[diffs.size() * 99 / 100], 3);
            EXPECT_LE(diffs.back(), 12);
        }
        clouds->removeRef();
        baked->removeRef();
    }
    glDeleteProgram(full);
    glDeleteProgram(low);
}
