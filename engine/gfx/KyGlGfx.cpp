/*
 * Drives an OpenGL 4.5 core context behind the engine's device interface. Main-window frames go
 * either straight to the window's framebuffer or to an offscreen one that is blitted at present;
 * the choice is made at init, on resize and when a main scene begins. Callers give top-left
 * rectangles, and the viewport, scissor, clip control and a small uniform buffer absorb the
 * window's bottom-up rows. Vertex and index bindings are only recorded, and reach the vertex array
 * at the next draw. GL work needs the context current on the calling thread, so threads hand it
 * over explicitly.
 */
#include "KyGlGfx.h"

#include "KyLog.h"

#include "KyDepthStencilState.h"
#include "KyDxgiFormat.h"
#include "KyGlCubeTexture.h"
#include "KyGlDepthRenderTarget.h"
#include "KyGlFxRenderTarget.h"
#include "KyGlIndexBuffer.h"
#include "KyGlPipelineState.h"
#include "KyGlRenderTarget.h"
#include "KyGlShaderProgram.h"
#include "KyGlShadowRenderTarget.h"
#include "KyGlSharedObjects.h"
#include "KyGlTexture.h"
#include "KyLeakCheckSupport.h"
#include "KyGlVertexBuffer.h"
#include "KySys.h"
#include "KyTextureRecord.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

GLenum primitiveMode(KyGfxPrimitiveType type) {
    switch (type) {
    case KyGfxPrimitiveType::PointList: return GL_POINTS;
    case KyGfxPrimitiveType::LineList: return GL_LINES;
    case KyGfxPrimitiveType::LineStrip: return GL_LINE_STRIP;
    case KyGfxPrimitiveType::TriangleList: return GL_TRIANGLES;
    case KyGfxPrimitiveType::TriangleStrip: return GL_TRIANGLE_STRIP;
    }
    // Reached only by a value outside the enumerators above, such as a cast integer.
    return GL_TRIANGLES;
}

GLenum blendFactor(KyGfxBlendMode mode) {
    switch (mode) {
    case KyGfxBlendMode::Zero: return GL_ZERO;
    case KyGfxBlendMode::One: return GL_ONE;
    case KyGfxBlendMode::SrcColor: return GL_SRC_COLOR;
    case KyGfxBlendMode::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case KyGfxBlendMode::SrcAlpha: return GL_SRC_ALPHA;
    case KyGfxBlendMode::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case KyGfxBlendMode::DestAlpha: return GL_DST_ALPHA;
    case KyGfxBlendMode::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case KyGfxBlendMode::DestColor: return GL_DST_COLOR;
    case KyGfxBlendMode::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
    case KyGfxBlendMode::SrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
    }
    return GL_ONE;
}

GLenum compareFunc(KyGfxCompareFunc func) {
    switch (func) {
    case KyGfxCompareFunc::Never: return GL_NEVER;
    case KyGfxCompareFunc::Less: return GL_LESS;
    case KyGfxCompareFunc::Equal: return GL_EQUAL;
    case KyGfxCompareFunc::LessEqual: return GL_LEQUAL;
    case KyGfxCompareFunc::Greater: return GL_GREATER;
    case KyGfxCompareFunc::NotEqual: return GL_NOTEQUAL;
    case KyGfxCompareFunc::GreaterEqual: return GL_GEQUAL;
    case KyGfxCompareFunc::Always: return GL_ALWAYS;
    }
    return GL_LESS;
}

}  // namespace

// The shared-object caches exist before any context does, which is why the loaders further down
// test m_context and not m_shared.
KyGlGfx::KyGlGfx() : m_shared(std::make_unique<KyGlSharedObjects>(*this)) {}

KyGfxSharedObjects& KyGlGfx::getSharedObjects() { return *m_shared; }

// The body runs before the members are destroyed, so release can still ask m_shared to free its GL
// objects.
KyGlGfx::~KyGlGfx() { release(); }

// Version and profile only: they choose the context, not the window's pixel
// format, so they may change after the window exists.
static void setContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
}

// Has to run before the window is created, because SDL reads these attributes while choosing the
// pixel format and later changes do not alter an existing window. init calls it for its own hidden
// window only; for a window passed in, the creator must have done so.
void KyGlGfx::setWindowAttributes() {
    setContextAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The offscreen back buffer's depth and stencil, so that the window's
    // framebuffer can take its place.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

// The reason goes to the log alone. The user gets the fixed caption and text, on stderr when there
// is no KySys instance to show a box.
void KyGlGfx::reportFatal(const char* reason) const {
    kyLog("Gfx: no usable OpenGL 4.5 core context: %s\n", reason ? reason : "");
    if (KySys* sys = KySys::instance()) {
        sys->showMessageBox(kFatalCaption, kFatalText);
    } else {
        fprintf(stderr, "%s: %s\n", kFatalCaption, kFatalText);
    }
}

// m_context is set only after the version and profile tests have passed. On each failure after
// creation the context is detached and deleted, so the caller has just the window to deal with.
bool KyGlGfx::createContext(SDL_Window* window) {
    // The window's pixel format was fixed when it was created (a different
    // one now would not match it on some drivers), so only the context
    // attributes are set here.
    setContextAttributes();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    // Asking for the context loaded the drivers, even when it failed.
    KyLeakCheckSupport::pinGlDrivers();
    if (!context) return false;
    // epoxy reports ten times the major version plus the minor, so 4.5 is 45 and a 3.3 context
    // gives 33 and is refused. It asks the current context, hence the order of the two tests.
    if (SDL_GL_MakeCurrent(window, context) != 0 || epoxy_gl_version() < 45) {
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
        return false;
    }
    int profile = 0;
    // The attributes set earlier were a request, so the profile is read back. A query that fails
    // leaves 0, which is refused too.
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    if (!(profile & SDL_GL_CONTEXT_PROFILE_CORE)) {
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
        return false;
    }
    m_context = context;
    return true;
}

bool KyGlGfx::init(void* sdlWindow, uint64_t) {
    // A second call on a live context changes nothing and reports success, even when it names
    // another window.
    if (m_context) return true;
    SDL_Window* window = static_cast<SDL_Window*>(sdlWindow);
    if (!window) {
        // No swap chain: a hidden window carries the context, and failure is
        // answered without a message.
        if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
        setWindowAttributes();
        window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) return false;
        // This flag decides more than who destroys the window: presenting, resizing and fullscreen
        // changes are refused while it is set.
        m_ownsWindow = true;
        m_window = window;
        if (!createContext(window)) {
            SDL_DestroyWindow(window);
            m_window = nullptr;
            m_ownsWindow = false;
            return false;
        }
    } else {
        m_window = window;
        if (!createContext(window)) {
            reportFatal(SDL_GetError());
            m_window = nullptr;
            return false;
        }
    }
    m_owner = std::this_thread::get_id();
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, which must not be assigned to a std::string.
    m_renderer = renderer ? renderer : "";

    // Puts clip-space top at row 0, as the offscreen targets need, and takes clip depth as 0 to 1
    // in place of GL's default −1 to 1. bindDrawTarget changes the origin when the window's
    // framebuffer is bound.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // Counter-clockwise on the screen is the front face. The clip origin
    // flips window y and the facing rule with it, so GL's counter-clockwise
    // is the screen's counter-clockwise with either origin.
    glFrontFace(GL_CCW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // The core profile cannot draw without a bound vertex array. This one serves whenever a
    // pipeline state brings none of its own.
    glCreateVertexArrays(1, &m_defaultVertexArray);
    m_vertexArray = m_defaultVertexArray;
    glBindVertexArray(m_vertexArray);
    // Buffer 0 stays constant and describes targets whose first row is the top. Buffer 1 describes
    // the window's framebuffer and is rewritten by chooseBackBuffer when the height changes.
    glCreateBuffers(2, m_originBuffers);
    const float topDown[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    glNamedBufferData(m_originBuffers[0], sizeof topDown, topDown, GL_STATIC_DRAW);
    glNamedBufferData(m_originBuffers[1], sizeof topDown, topDown, GL_DYNAMIC_DRAW);
    // Zero says that buffer 1 holds no window height yet, so the first choice of the window
    // uploads one. The bound height of zero matches the upper-left origin and buffer 0 set up
    // here.
    m_originWindowHeight = 0;
    m_boundWindowHeight = 0;
    glBindBufferBase(GL_UNIFORM_BUFFER, KyGlShaderProgram::kTargetOriginBinding, m_originBuffers[0]);

    if (!m_ownsWindow) {
        const char* offscreen = getenv(kOffscreenBackBufferVariable);
        // Unset, empty and exactly "0" leave the choice automatic. Any other text, even "no",
        // forces the offscreen buffer.
        if (offscreen && *offscreen && strcmp(offscreen, "0") != 0) m_offscreenChosen = true;
        // Asked while framebuffer 0 is still bound: the draw-buffer and sample queries describe
        // the bound framebuffer, and deviceBindBackBuffer may bind another one below.
        m_windowFits = windowHasBackBufferFormats();
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(m_window, &width, &height);
        if (!chooseBackBuffer(width, height)) {
            reportFatal("the back buffer could not be created");
            // The context and several buffers exist by now, so the full release is needed here,
            // not just the clearing of m_window done above.
            release();
            return false;
        }
        setMainSize(width, height);
    }
    // With the hidden window no back buffer was made, so m_backFramebuffer is still 0 and the
    // window's own framebuffer gets bound.
    deviceBindBackBuffer();
    return createDynamicBuffers();
}

// Both buffers get their full size once and no data. The deviceWriteDynamic calls fill them piece
// by piece, so their offsets must stay within these sizes.
bool KyGlGfx::createDynamicBuffers() {
    glCreateBuffers(1, &m_dynamicVertexBuffer);
    glNamedBufferData(m_dynamicVertexBuffer, kDynamicVertexBytes, nullptr, GL_STREAM_DRAW);
    glCreateBuffers(1, &m_dynamicIndexBuffer);
    glNamedBufferData(m_dynamicIndexBuffer, kDynamicIndexBytes, nullptr, GL_STREAM_DRAW);

    if (const char* text = getenv(kFeatureLevelVariable)) {
        char* end = nullptr;
        // The text is read as hexadecimal, with or without 0x: "a000" gives 40960. Text without
        // leading digits, zero, negative values and values above ffff leave the level as it was;
        // characters after the digits are ignored.
        long level = strtol(text, &end, 16);
        if (end != text && level > 0 && level <= 0xffff) setFeatureLevel(int(level));
    }
    kyLog("Gfx: OpenGL %s on %s, feature level %x\n",
             reinterpret_cast<const char*>(glGetString(GL_VERSION)), m_renderer.c_str(), getFeatureLevel());
    return m_dynamicVertexBuffer != 0 && m_dynamicIndexBuffer != 0;
}

bool KyGlGfx::windowHasBackBufferFormats() const {
    // Framebuffer 0 is bound after the context was made current.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint drawBuffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    // The query wants one concrete buffer, so GL_BACK becomes GL_BACK_LEFT. A single-buffered
    // window reports a front buffer and is asked about that.
    const GLenum color = drawBuffer == GL_FRONT || drawBuffer == GL_FRONT_LEFT ? GL_FRONT_LEFT : GL_BACK_LEFT;
    // Samples start at −1 so that an unanswered query cannot pass for the wanted 0.
    GLint red = 0, green = 0, blue = 0, depth = 0, samples = -1;
    glGetNamedFramebufferAttachmentParameteriv(0, color, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &red);
    glGetNamedFramebufferAttachmentParameteriv(0, color, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE, &green);
    glGetNamedFramebufferAttachmentParameteriv(0, color, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, &blue);
    glGetNamedFramebufferAttachmentParameteriv(0, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
    glGetIntegerv(GL_SAMPLES, &samples);
    const bool queried = glGetError() == GL_NO_ERROR;
    // The sizes must equal those of the offscreen formats in createBackBuffer, or the picture
    // would depend on the path taken. A multisampled framebuffer is also ruled out because
    // readBackBuffer's glReadPixels fails on one.
    if (queried && red == 8 && green == 8 && blue == 8 && depth == 24 && samples == 0) return true;
    kyLog("Gfx: the window's framebuffer (colour %d/%d/%d, depth %d, %d samples) is not the back buffer's: "
          "frames are drawn offscreen and copied\n",
          red, green, blue, depth, samples);
    return false;
}

// Picks the window only if its formats fit, offscreen drawing is not forced and the wanted size
// equals the drawable's. A main size of 1280×720 in a 1920×1080 drawable therefore goes offscreen
// and is scaled at present. Nothing is bound here: deviceBindBackBuffer acts on the fields set.
bool KyGlGfx::chooseBackBuffer(int width, int height) {
    int windowWidth = 0, windowHeight = 0;
    SDL_GL_GetDrawableSize(m_window, &windowWidth, &windowHeight);
    if (m_windowFits && !m_offscreenChosen && width > 0 && height > 0 && width == windowWidth &&
        height == windowHeight) {
        releaseBackBuffer();
        m_windowDrawn = true;
        m_windowHeight = height;
        if (m_originWindowHeight != height) {
            // For a window 720 rows high this stores 720 and −1, against 0 and 1 for top-down
            // targets. Taken as offset and factor they turn a height of 10 into 720 − 10 = 710,
            // the same place counted from the other end.
            const float bottomUp[4] = {float(height), -1.0f, 0.0f, 0.0f};
            glNamedBufferSubData(m_originBuffers[1], 0, sizeof bottomUp, bottomUp);
            m_originWindowHeight = height;
        }
        return true;
    }
    m_windowDrawn = false;
    m_windowHeight = 0;
    // A buffer of the right size is kept, so repeating the choice for each scene does not
    // reallocate it.
    if (m_backFramebuffer && width == m_backWidth && height == m_backHeight) return true;
    return createBackBuffer(width, height);
}

bool KyGlGfx::beginScene(KyGfxDisplay* display) {
    // The drawable may have changed size since the last main scene, so the choice is renewed
    // before the base class starts this one. A failure is logged and the scene still begins.
    if (!display && m_context && !m_ownsWindow && !chooseBackBuffer(getMainWidth(), getMainHeight()))
        kyLog("Gfx: the back buffer could not be created\n");
    return KyGfxDevice::beginScene(display);
}

bool KyGlGfx::createBackBuffer(int width, int height) {
    // The old buffer goes before the size is checked. A zero size, as a minimised window can
    // report, thus leaves no back buffer, and devicePresent then does nothing.
    releaseBackBuffer();
    if (width <= 0 || height <= 0) return false;
    m_backWidth = width;
    m_backHeight = height;
    glCreateRenderbuffers(1, &m_backColor);
    glNamedRenderbufferStorage(m_backColor, GL_RGBA8, width, height);
    glCreateRenderbuffers(1, &m_backDepth);
    glNamedRenderbufferStorage(m_backDepth, GL_DEPTH24_STENCIL8, width, height);
    glCreateFramebuffers(1, &m_backFramebuffer);
    glNamedFramebufferRenderbuffer(m_backFramebuffer, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_backColor);
    glNamedFramebufferRenderbuffer(m_backFramebuffer, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_backDepth);
    return glCheckNamedFramebufferStatus(m_backFramebuffer, GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void KyGlGfx::releaseBackBuffer() {
    if (m_backFramebuffer) glDeleteFramebuffers(1, &m_backFramebuffer);
    if (m_backColor) glDeleteRenderbuffers(1, &m_backColor);
    if (m_backDepth) glDeleteRenderbuffers(1, &m_backDepth);
    // Zeroed names and sizes make a repeated call do nothing and keep chooseBackBuffer from
    // matching a buffer that is gone.
    m_backFramebuffer = m_backColor = m_backDepth = 0;
    m_backWidth = m_backHeight = 0;
}

void KyGlGfx::release() {
    if (!m_context) return;
    // GL deletes act on the calling thread's current context, so it is taken over first. A thread
    // that still holds it must have called releaseThreadOwnership before, as a context can be
    // current on one thread at a time.
    if (!isOwnedByCallingThread()) acquireThreadOwnership();
    m_shared->releaseDeviceObjects();
    releaseBackBuffer();
    if (m_dynamicVertexBuffer) glDeleteBuffers(1, &m_dynamicVertexBuffer);
    if (m_dynamicIndexBuffer) glDeleteBuffers(1, &m_dynamicIndexBuffer);
    if (m_defaultVertexArray) glDeleteVertexArrays(1, &m_defaultVertexArray);
    m_dynamicVertexBuffer = m_dynamicIndexBuffer = m_defaultVertexArray = 0;
    if (m_originBuffers[0]) glDeleteBuffers(2, m_originBuffers);
    m_originBuffers[0] = m_originBuffers[1] = 0;
    m_windowDrawn = m_windowFits = false;
    m_windowHeight = m_boundWindowHeight = m_originWindowHeight = 0;
    m_blendStates.clear();
    // No list index is −1, so the first blend state of a later context is applied and not taken
    // for one already in force.
    m_appliedBlend = -1;
    for (bool& created : m_rasterizerCreated) created = false;
    // A window that was passed in goes back to its owner in windowed mode and is not destroyed.
    if (!m_ownsWindow) SDL_SetWindowFullscreen(m_window, 0);
    // The order matters: the context is detached, then deleted, and the hidden window goes last
    // because detaching still uses it.
    SDL_GL_MakeCurrent(m_window, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    m_context = nullptr;
    if (m_ownsWindow) SDL_DestroyWindow(m_window);
    m_window = nullptr;
    m_ownsWindow = false;
    m_owner = std::thread::id();
}

// Moves the context to the calling thread; the previous holder must have let go of it with
// releaseThreadOwnership. Between the two calls m_owner is the default id, which no running thread
// has, so isOwnedByCallingThread can tell.
void KyGlGfx::acquireThreadOwnership() {
    if (!m_context) return;
    SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context));
    m_owner = std::this_thread::get_id();
}

void KyGlGfx::releaseThreadOwnership() {
    if (!m_context) return;
    SDL_GL_MakeCurrent(m_window, nullptr);
    m_owner = std::thread::id();
}

// --- swap chain -------------------------------------------------------------------

bool KyGlGfx::getFullscreenState(bool* fullscreen) const {
    if (!m_window || m_ownsWindow) return false;
    Uint32 flags = SDL_GetWindowFlags(m_window);
    // SDL's desktop-fullscreen flag contains this bit, so the test also recognises the mode that
    // setFullscreenState selects.
    if (fullscreen) *fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    return true;
}

bool KyGlGfx::setFullscreenState(bool fullscreen) {
    if (!m_window || m_ownsWindow) return false;
    // The desktop variant keeps the display's resolution and stretches the window over it. The
    // back buffer is not touched here; a new size is met by deviceResizeMain or the next main
    // scene.
    return SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

bool KyGlGfx::deviceResizeMain(int width, int height) {
    if (!m_context || m_ownsWindow) return false;
    if (!chooseBackBuffer(width, height)) {
        kyLog("Gfx: the back buffer could not be resized\n");
        return false;
    }
    // The choice may have switched between window and offscreen or replaced the framebuffer, so
    // the earlier binding no longer serves.
    deviceBindBackBuffer();
    return true;
}

void KyGlGfx::devicePresent() {
    if (!m_context || m_ownsWindow || (!m_windowDrawn && !m_backFramebuffer)) return;
    int interval = getFlipInterval();
    if (interval != m_appliedSwapInterval) {
        // Drivers without swap control (a virtual display, some software
        // renderers) present at their own pace: a note, not a fault.
        if (SDL_GL_SetSwapInterval(interval) != 0)
            kyLog("Gfx: the display paces frames itself (flip interval %d left to it)\n", interval);
        // Recorded even when the driver refused, so the note is logged once for a new interval and
        // not on each frame.
        m_appliedSwapInterval = interval;
    }
    if (!m_windowDrawn) {
        int width = getMainWidth(), height = getMainHeight();
        int windowWidth = 0, windowHeight = 0;
        SDL_GL_GetDrawableSize(m_window, &windowWidth, &windowHeight);
        // The back buffer's rows run top to bottom; the window's bottom to top.
        if (m_scissorEnabled) glDisable(GL_SCISSOR_TEST);
        // Reversed destination rows do the flip: source row 0 lands at the window's top edge. If
        // the sizes differ the frame is stretched to fill the window.
        glBlitNamedFramebuffer(m_backFramebuffer, 0, 0, 0, width, height, 0, windowHeight, windowWidth, 0,
                               GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (m_scissorEnabled) glEnable(GL_SCISSOR_TEST);
    }
    SDL_GL_SwapWindow(m_window);
}

// Delivers RGBA bytes, top row first, without padding; 1280×720 needs 3,686,400 bytes, and a
// smaller buffer is refused. When drawing goes straight to the window, call it before
// devicePresent, since a swap leaves the back buffer's contents undefined.
bool KyGlGfx::readBackBuffer(uint8_t* pixels, size_t size) {
    int width = getMainWidth(), height = getMainHeight();
    if ((!m_windowDrawn && !m_backFramebuffer) || !pixels || size < size_t(width) * size_t(height) * 4)
        return false;
    glFinish();
    // Only the read binding changes, so drawing continues into the target that was bound.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_windowDrawn ? 0 : m_backFramebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    if (m_windowDrawn) {
        // The window's rows come bottom first.
        const size_t rowBytes = size_t(width) * 4;
        std::vector<uint8_t> row(rowBytes);
        // Rows are exchanged in pairs up to the middle. With 5 rows, 0 trades with 4 and 1 with 3,
        // while row 2 stays.
        for (int y = 0; y < height / 2; ++y) {
            uint8_t* top = pixels + size_t(y) * rowBytes;
            uint8_t* bottom = pixels + size_t(height - 1 - y) * rowBytes;
            memcpy(row.data(), top, rowBytes);
            memcpy(top, bottom, rowBytes);
            memcpy(bottom, row.data(), rowBytes);
        }
    }
    return glGetError() == GL_NO_ERROR;
}

// --- resources ------------------------------------------------------------------
KyRenderTarget* KyGlGfx::createRenderTarget(int width, int height) {
    return new KyGlRenderTarget(width, height, getFeatureLevel() >= kFeatureLevel10_0);
}

KyDepthRenderTarget* KyGlGfx::createDepthRenderTarget(int width, int height) {
    return new KyGlDepthRenderTarget(width, height);
}

KyShadowRenderTarget* KyGlGfx::createShadowRenderTarget(int width, int height, int layers) {
    return new KyGlShadowRenderTarget(width, height, layers);
}

KyFxRenderTarget* KyGlGfx::createFxRenderTarget(int width, int height, KyGfxFormat format) {
    return new KyGlFxRenderTarget(width, height, format);
}

KyTexture* KyGlGfx::createTexture(int width, int height, uint32_t, KyGfxFormat format,
                                  const KyTextureParams& params) {
    return new KyGlTexture(width, height, KyTextureRecord::levelsFor(width, height, params),
                           KyDxgiFormat::fromGfxFormat(format), params);
}

KyTexture* KyGlGfx::loadTexture(KyBinaryDataReader& reader, int skipLevels) {
    return KyGlTexture::load(reader, skipLevels);
}

KyCubeTexture* KyGlGfx::loadCubeTexture(KyBinaryDataReader& reader, int skipLevels) {
    return KyGlCubeTexture::load(reader, skipLevels, getFeatureLevel() < kFeatureLevel10_0);
}

// Programs, declarations and the state objects are shared through the caches;
// KyGlShaderProgram.h holds the GLSL convention they are built by.
KyShaderProgram* KyGlGfx::loadShaderProgram(KyBinaryDataReader& reader) {
    // A program needs a context to be built, so without one the answer is null. Declarations and
    // pipeline states follow the same rule.
    return m_context ? m_shared->loadShaderProgram(reader) : nullptr;
}

KyVertexDeclaration* KyGlGfx::createVertexDeclaration(const KyVertexDeclarationParams& params,
                                                      KyShaderProgram* program) {
    return m_context ? m_shared->createVertexDeclaration(params, program) : nullptr;
}

KyPipelineState* KyGlGfx::createPipelineState(KyShaderProgram* program, KyVertexDeclaration* declaration,
                                              const KyPipelineStateParams& params) {
    return m_context ? m_shared->createPipelineState(program, declaration, params) : nullptr;
}

KyDepthStencilState* KyGlGfx::createDepthStencilState(const KyDepthStencilStateParams& params) {
    // No context test here: deviceSetDepthStencilState works from the state's parameters alone.
    return m_shared->createDepthStencilState(params);
}

KyVertexBuffer* KyGlGfx::createVertexBuffer(uint32_t sizeBytes, uint32_t flags) {
    return new KyGlVertexBuffer(sizeBytes, (flags & kKyGfxBufferDynamic) != 0);
}

KyIndexBuffer* KyGlGfx::createIndexBuffer(uint32_t indexCount, uint32_t flags) {
    return new KyGlIndexBuffer(indexCount, (flags & kKyGfxBufferDynamic) != 0);
}

// A texture binds its own sampler beside it; any other kind of texture object
// binds nothing, and null unbinds the slot.
void KyGlGfx::setTexture(int slot, KyBaseTexture* texture) {
    if (slot < 0 || slot >= kTextureSlotCount) return;
    GLuint name = 0, sampler = 0;
    if (auto* t = dynamic_cast<KyGlTexture*>(texture)) {
        name = t->getGlTexture();
        sampler = t->getGlSampler();
    } else if (auto* c = dynamic_cast<KyGlCubeTexture*>(texture)) {
        name = c->getGlTexture();
        sampler = c->getGlSampler();
    } else if (texture) {
        return;
    }
    glBindTextureUnit(GLuint(slot), name);
    // A sampler object overrides the texture's own parameters, so one left from the slot's
    // previous texture would go on filtering this one. The two are therefore changed together.
    glBindSampler(GLuint(slot), sampler);
}

void KyGlGfx::setShadowTexture(int slot, KyShadowRenderTarget* target) {
    if (slot < 0 || slot >= kTextureSlotCount) return;
    // The slots are the same units that setTexture uses. A target of another kind gives null here
    // and so unbinds the slot, whereas setTexture leaves it unchanged for an unknown kind.
    auto* shadow = dynamic_cast<KyGlShadowRenderTarget*>(target);
    glBindTextureUnit(GLuint(slot), shadow ? shadow->getGlTexture() : 0);
    glBindSampler(GLuint(slot), shadow ? shadow->getGlSampler() : 0);
}

// Copies texels directly between textures, so no framebuffer, scissor or write mask takes part.
// Nothing is scaled or converted: different formats are skipped silently, and different sizes copy
// the shared top-left part, so 1024×512 into 800×600 moves 800×512.
void KyGlGfx::copyRenderTarget(KyRenderTarget* destination, KyRenderTarget* source, bool copyColor,
                               bool copyDepth) {
    if (!destination || !source) return;
    auto copy = [](KyTexture* to, KyTexture* from) {
        auto* dst = dynamic_cast<KyGlTexture*>(to);
        auto* src = dynamic_cast<KyGlTexture*>(from);
        if (!dst || !src || !dst->getGlTexture() || !src->getGlTexture() || dst->getFormat() != src->getFormat())
            return;
        glCopyImageSubData(src->getGlTexture(), GL_TEXTURE_2D, 0, 0, 0, 0, dst->getGlTexture(), GL_TEXTURE_2D, 0, 0,
                           0, 0, std::min(dst->getWidth(), src->getWidth()),
                           std::min(dst->getHeight(), src->getHeight()), 1);
    };
    if (copyColor) copy(destination->getColorTexture(), source->getColorTexture());
    if (copyDepth) copy(destination->getDepthTexture(), source->getDepthTexture());
}

bool KyGlGfx::deviceBindRenderTarget(KyRenderTarget* target, int* width, int* height) {
    auto* gl = dynamic_cast<KyGlRenderTarget*>(target);
    // On refusal the previous target stays bound and the two sizes are not written, so the caller
    // must test the result. The other target binds below keep the same rule.
    if (!gl || !gl->isComplete()) return false;
    bindDrawTarget(gl->getGlFramebuffer(), 0);
    *width = gl->getWidth();
    *height = gl->getHeight();
    return true;
}

bool KyGlGfx::deviceBindDepthRenderTarget(KyDepthRenderTarget* target, int* width, int* height) {
    auto* gl = dynamic_cast<KyGlDepthRenderTarget*>(target);
    if (!gl || !gl->isComplete()) return false;
    bindDrawTarget(gl->getGlFramebuffer(), 0);
    *width = gl->getWidth();
    *height = gl->getHeight();
    return true;
}

bool KyGlGfx::deviceBindShadowRenderTarget(KyShadowRenderTarget* target, int layer, int* width, int* height) {
    auto* gl = dynamic_cast<KyGlShadowRenderTarget*>(target);
    unsigned framebuffer = gl ? gl->getGlFramebuffer(layer) : 0;
    // A null or foreign target also arrives here as 0, so gl is known to be valid when its size is
    // read.
    if (!framebuffer) return false;
    bindDrawTarget(framebuffer, 0);
    *width = gl->getWidth();
    *height = gl->getHeight();
    return true;
}

bool KyGlGfx::deviceBindFxRenderTarget(KyFxRenderTarget* target, int* width, int* height) {
    auto* gl = dynamic_cast<KyGlFxRenderTarget*>(target);
    if (!gl || !gl->isComplete()) return false;
    bindDrawTarget(gl->getGlFramebuffer(), 0);
    *width = gl->getWidth();
    *height = gl->getHeight();
    return true;
}

bool KyGlGfx::deviceBindFxRenderTargetWithDepth(KyFxRenderTarget* target, KyDepthRenderTarget* depth, int* width,
                                                int* height) {
    auto* gl = dynamic_cast<KyGlFxRenderTarget*>(target);
    auto* glDepth = dynamic_cast<KyGlDepthRenderTarget*>(depth);
    if (!gl || !gl->isComplete()) return false;
    // A missing or incomplete depth target, or a pair GL rejects, falls back to the colour-only
    // framebuffer and still counts as success. Depth tests then pass for want of a depth buffer.
    const unsigned framebuffer = glDepth && glDepth->isComplete() ? gl->getGlFramebufferWithDepth(glDepth->getGlDepthTexture()) : 0;
    bindDrawTarget(framebuffer ? framebuffer : gl->getGlFramebuffer(), 0);
    *width = gl->getWidth();
    *height = gl->getHeight();
    return true;
}

// --- state ----------------------------------------------------------------------

void KyGlGfx::deviceBindBackBuffer() {
    // The height passed along is what marks the window's bottom-up framebuffer; offscreen targets
    // pass 0.
    if (m_windowDrawn) bindDrawTarget(0, m_windowHeight);
    else bindDrawTarget(m_backFramebuffer, 0);
}

// Binds a framebuffer and keeps the orientation in step with it. Going from one offscreen target
// to another stops after the bind, since both heights are 0; viewport and scissor then stay as
// they are.
void KyGlGfx::bindDrawTarget(unsigned framebuffer, int windowHeight) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (windowHeight == m_boundWindowHeight) return;
    const bool window = windowHeight != 0;
    // Compares kinds, not heights: going from a 720-row window to a 900-row one leaves origin and
    // uniform buffer alone and just recomputes the rectangles below.
    if (window != (m_boundWindowHeight != 0)) {
        // Clip-space top stays at the target's top row: row 0 of a render
        // target, the last row of the window's framebuffer.
        glClipControl(window ? GL_LOWER_LEFT : GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        glBindBufferBase(GL_UNIFORM_BUFFER, KyGlShaderProgram::kTargetOriginBinding, m_originBuffers[window ? 1 : 0]);
    }
    // Must be stored before the rectangles are sent again, because deviceSetViewport and
    // deviceSetScissor flip by this value.
    m_boundWindowHeight = windowHeight;
    // The top-left rectangles in force, given the new orientation.
    float viewport[4];
    getViewportPixels(viewport);
    deviceSetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    int scissor[4];
    getScissorPixels(scissor);
    deviceSetScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
}

void KyGlGfx::deviceClear(bool color, const float rgba[4], bool depth, float depthValue) {
    // Clears ignore the scissor and the write masks, as render-target clears do.
    if (m_scissorEnabled) glDisable(GL_SCISSOR_TEST);
    if (color) {
        if (!m_colorWrite) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        glClear(GL_COLOR_BUFFER_BIT);
        if (!m_colorWrite) glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    }
    if (depth) {
        // A GL clear obeys the depth mask, so with a read-only depth state in force it would do
        // nothing. The tracked flags say which masks to put back. Stencil is not cleared here.
        if (!m_depthWrite) glDepthMask(GL_TRUE);
        glClearDepthf(depthValue);
        glClear(GL_DEPTH_BUFFER_BIT);
        if (!m_depthWrite) glDepthMask(GL_FALSE);
    }
    if (m_scissorEnabled) glEnable(GL_SCISSOR_TEST);
}

// In a window of 720 rows, a viewport at y 100 with height 200 becomes 720 − 100 − 200 = 420, its
// lower edge counted from the bottom. For other targets y passes through.
void KyGlGfx::deviceSetViewport(float x, float y, float width, float height) {
    if (!m_context) return;
    // Top-left in; the window's framebuffer counts rows from the bottom.
    if (m_boundWindowHeight) y = float(m_boundWindowHeight) - y - height;
    // The indexed float call keeps fractional positions and sizes, which glViewport's integers
    // would lose.
    glViewportIndexedf(0, x, y, width, height);
    glDepthRangef(0.0f, 1.0f);
}

void KyGlGfx::deviceSetScissor(int left, int top, int right, int bottom) {
    // A reversed rectangle becomes an empty one, which draws nothing; glScissor would reject a
    // negative size and keep the old rectangle. In a 720-row window, top 0 and bottom 50 give a y
    // of 670.
    const int width = right > left ? right - left : 0, height = bottom > top ? bottom - top : 0;
    glScissor(left, m_boundWindowHeight ? m_boundWindowHeight - top - height : top, width, height);
}

void KyGlGfx::deviceApplyRasterizer(int index) {
    if (index < 0 || index >= kRasterizerStateCount) return;
    m_rasterizerCreated[index] = true;
    // The index packs fill × 6 + cull × 2 + scissor. Index 9 is fill 1, cull 1 and scissor 1:
    // solid, back faces culled, scissor on. Index 0 is wireframe without culling or scissor.
    int fill = index / 6;
    int cull = (index % 6) / 2;
    bool scissor = (index & 1) != 0;
    glPolygonMode(GL_FRONT_AND_BACK, fill == 0 ? GL_LINE : GL_FILL);
    if (cull == 0) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(cull == 1 ? GL_BACK : GL_FRONT);
    }
    if (scissor != m_scissorEnabled) {
        if (scissor) glEnable(GL_SCISSOR_TEST);
        else glDisable(GL_SCISSOR_TEST);
        // Kept because deviceClear and devicePresent switch the test off for a moment and rely on
        // this to restore it.
        m_scissorEnabled = scissor;
    }
}

void KyGlGfx::deviceApplyConstants() {
    // Runs on the bound pipeline state and sends what changed since its last upload; with none
    // bound there is nothing to send.
    if (auto* state = static_cast<KyGlPipelineState*>(getPipelineState())) state->uploadDirtyConstants();
}

// Gives equal blend settings the same index, adding an entry the first time a combination appears.
// Entries are only appended until release empties the list, so an index kept by a pipeline state
// stays valid for the life of the context.
int KyGlGfx::getBlendState(const KyPipelineStateParams& params) {
    for (size_t i = 0; i < m_blendStates.size(); ++i) {
        const BlendState& e = m_blendStates[i];
        if (e.blendOn == params.blendOn && e.src == params.srcBlend && e.dst == params.dstBlend &&
            e.colorWrite == params.colorWrite)
            return int(i);
    }
    m_blendStates.push_back(BlendState{params.blendOn, params.colorWrite, params.srcBlend, params.dstBlend});
    return int(m_blendStates.size() - 1);
}

void KyGlGfx::applyBlendState(int index) {
    // Equal settings share an index, so comparing indices is enough to skip the redundant GL
    // calls.
    if (index == m_appliedBlend || index < 0 || size_t(index) >= m_blendStates.size()) return;
    const BlendState& e = m_blendStates[size_t(index)];
    if (e.blendOn) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    // The state's factors apply to colour only. Alpha always uses one and zero, so the source's
    // alpha replaces the target's: 0.25 drawn over 1.0 leaves 0.25.
    glBlendFuncSeparate(blendFactor(e.src), blendFactor(e.dst), GL_ONE, GL_ZERO);
    glBlendEquation(GL_FUNC_ADD);
    m_colorWrite = e.colorWrite != 0;
    GLboolean write = m_colorWrite ? GL_TRUE : GL_FALSE;
    glColorMask(write, write, write, write);
    m_appliedBlend = index;
}

void KyGlGfx::deviceSetPipelineState(KyPipelineState* state) {
    auto* gl = static_cast<KyGlPipelineState*>(state);
    // Without a state the program is 0, which makes deviceDraw return early.
    m_program = gl ? gl->getGlProgram() : 0;
    glUseProgram(m_program);
    unsigned vertexArray = gl && gl->getGlVertexArray() ? gl->getGlVertexArray() : m_defaultVertexArray;
    if (vertexArray != m_vertexArray) {
        m_vertexArray = vertexArray;
        glBindVertexArray(m_vertexArray);
        // Buffer bindings belong to the vertex array, so the recorded stream and index buffer have
        // to be attached again to the new one.
        m_bindingsDirty = true;
    }
    if (gl) {
        // GL's uniform-buffer binding points belong to the context and not to a program, so
        // another state may have replaced them since this one was last bound.
        gl->bindConstantBuffers();
        applyBlendState(gl->getBlendState());
    }
}

void KyGlGfx::deviceSetDepthStencilState(KyDepthStencilState* state) {
    KyDepthStencilStateParams params;
    // A null state means the default-constructed parameters, not whatever was in force before.
    if (state) params = state->getParams();
    if (params.compare == KyGfxCompareFunc::Always) {
        glDisable(GL_DEPTH_TEST);
    } else {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(compareFunc(params.compare));
    }
    // Remembered for deviceClear, which lifts the mask for its clear and restores it from here.
    m_depthWrite = params.depthWrite != 0;
    glDepthMask(m_depthWrite ? GL_TRUE : GL_FALSE);
}

// Records the stream without touching GL, so several binds before a draw cost one update and a
// later change of vertex array does not lose them. The dynamic flag takes precedence over the
// buffer; a null buffer without it records 0.
void KyGlGfx::deviceBindVertexBuffer(KyVertexBuffer* buffer, bool dynamic, uint32_t offset, uint32_t stride) {
    auto* gl = dynamic_cast<KyGlVertexBuffer*>(buffer);
    m_stream0Buffer = dynamic ? m_dynamicVertexBuffer : (gl ? gl->getGlBuffer() : 0);
    m_stream0Offset = offset;
    m_stream0Stride = stride;
    m_bindingsDirty = true;
}

void KyGlGfx::deviceBindIndexBuffer(KyIndexBuffer* buffer, bool dynamic, uint32_t offset) {
    auto* gl = dynamic_cast<KyGlIndexBuffer*>(buffer);
    m_elementBuffer = dynamic ? m_dynamicIndexBuffer : (gl ? gl->getGlBuffer() : 0);
    // A vertex array stores no offset for its index buffer, so this one is kept aside and added in
    // by deviceDraw.
    m_indexOffset = offset;
    m_bindingsDirty = true;
}

void KyGlGfx::flushVertexBindings() {
    if (!m_bindingsDirty) return;
    // Attaches binding 0 only; binding 1, the separate colour stream, is set by deviceDraw when a
    // call needs it.
    glVertexArrayVertexBuffer(m_vertexArray, 0, m_stream0Buffer, GLintptr(m_stream0Offset), GLsizei(m_stream0Stride));
    glVertexArrayElementBuffer(m_vertexArray, m_elementBuffer);
    m_bindingsDirty = false;
}

// Immediate geometry is appended: the first write of a frame orphans the
// buffer, later ones are unsynchronised because no draw of this frame reads
// the range being written.
void KyGlGfx::deviceWriteDynamicVertices(uint32_t offset, const void* data, uint32_t bytes) {
    if (!bytes || !data) return;
    GLbitfield access = GL_MAP_WRITE_BIT |
                        (offset == 0 ? GL_MAP_INVALIDATE_BUFFER_BIT : GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    // The range must lie within kDynamicVertexBytes. A failed map returns null, and the write is
    // then skipped.
    if (void* target = glMapNamedBufferRange(m_dynamicVertexBuffer, offset, bytes, access)) {
        memcpy(target, data, bytes);
        glUnmapNamedBuffer(m_dynamicVertexBuffer);
    }
}

void KyGlGfx::deviceWriteDynamicIndices(uint32_t offset, const void* data, uint32_t bytes) {
    if (!bytes || !data) return;
    GLbitfield access = GL_MAP_WRITE_BIT |
                        (offset == 0 ? GL_MAP_INVALIDATE_BUFFER_BIT : GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    // Works as for vertices, on the index buffer. The offset counts bytes, so 16-bit index 100
    // lies 200 bytes after the first.
    if (void* target = glMapNamedBufferRange(m_dynamicIndexBuffer, offset, bytes, access)) {
        memcpy(target, data, bytes);
        glUnmapNamedBuffer(m_dynamicIndexBuffer);
    }
}

void KyGlGfx::deviceDraw(const DrawCall& call) {
    // Without a program core GL has nothing to run; the draw is still counted.
    if (!m_program || call.elementCount == 0) return;
    // Comes before the draw because GL reads its buffers from the vertex array, which may still
    // hold those of an earlier call.
    flushVertexBindings();
    GLenum mode = primitiveMode(call.type);
    switch (call.kind) {
    case DrawKind::Draw:
    case DrawKind::DrawUP:
        // The count is in vertices, not primitives: two listed triangles are 6. The start is
        // relative to the stream offset already in the binding.
        glDrawArrays(mode, GLint(call.start), GLsizei(call.elementCount));
        break;
    case DrawKind::DrawIndexedWithColors: {
        auto* colors = dynamic_cast<KyGlVertexBuffer*>(call.colors);
        // Colours come from a second stream of 4 bytes per vertex, beside the positions in binding
        // 0. The indexed draw below then reads both with the same index.
        glVertexArrayVertexBuffer(m_vertexArray, 1, colors ? colors->getGlBuffer() : 0, 0, 4);
        [[fallthrough]];
    }
    case DrawKind::DrawIndexed:
    case DrawKind::DrawIndexedUP: {
        // With an index buffer attached, GL takes this pointer as a byte offset. Indices are 2
        // bytes each, so an offset of 600 and a start of 30 give 660.
        uintptr_t offset = uintptr_t(m_indexOffset) + uintptr_t(call.start) * 2;
        glDrawElements(mode, GLsizei(call.elementCount), GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(offset));
        break;
    }
    }
}
