/*
 * Simulates and draws sheets of water thrown from both sides of a boat, each a strip of segments
 * linked by index from the newest, at the hull, to the oldest. configure sizes the fixed pools and
 * must run before tick can emit. tick ages the segments in use, updates the emission strength and
 * then lets each side rewrite or add its newest segment. draw builds one mesh in the scratch pad,
 * copies it into a command block and submits drawCommand, which reads that block back.
 */
#include "KySpraySheet.h"

#include "KyCamera.h"
#include "KyFastTrig.h"
#include "KyGfx.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGfxSortMaterialDesc.h"
#include "KyLog.h"
#include "KyScratchPad.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr float kSprayTiny = 1.1920929e-7f;
constexpr float kSprayDegToRad = 3.14159265f / 180.0f;

// A fraction in [0, 1]; 0 for what is not a number.
float sprayUnit(float s) { return s > 0.0f ? std::min(s, 1.0f) : 0.0f; }

// 0 at or below r.x, 1 at or above r.y, linear between (0 where a range at
// infinity leaves no number).
float sprayFraction(float s, const KyVector2& r) {
    if (s <= r.x) return 0.0f;
    if (s >= r.y) return 1.0f;
    return sprayUnit((s - r.x) / (r.y - r.x));
}

float sprayLerp(float a, float b, float c) { return a + (b - a) * c; }

// Strength lost per second by a segment living `lifetime` seconds. A lifetime
// that is not positive (or not a number, from ranges at infinity) is spent at
// the next tick; an endless one never fades.
float sprayFadeRate(float lifetime) {
    // tick ignores any dt up to kSprayTiny, so this rate takes off about 1 or more in a single
    // step.
    if (!(lifetime > kSprayTiny)) return 1.0f / kSprayTiny;
    return 1.0f / lifetime;
}

// Bytes of the largest mesh of `segments` segments of `verts` vertices:
// every vertex, and the two triangles of each quad between neighbours.
size_t sprayMeshBytes(size_t segments, size_t verts) {
    // One sheet holding every segment is the worst case, as each further sheet loses a row of
    // quads. 3 segments of 4 vertices give 2 * 3 = 6 quads and 72 index bytes.
    const size_t quads = segments > 0 ? (segments - 1) * (verts - 1) : 0;
    return KySpraySheet::kVertexBytes * segments * verts + 2 * 6 * quads;
}

struct KySprayCommandHeader {
    int32_t vertexCount;
    int32_t indexCount;
};
static_assert(sizeof(KySprayCommandHeader) == 8);
}  // namespace

KySpraySheet::Hooks& KySpraySheet::hooks() {
    static Hooks h;
    return h;
}

KySpraySheet::KySpraySheet() {
    m_vertices.reserve(8);
    m_shape.reserve(8);
}

KySpraySheet::~KySpraySheet() { reset(); }

// Appends an element by index. Both links are overwritten, so it must already be off any other
// list.
template <typename T>
void KySpraySheet::pushTail(List& list, KyArray<T>& pool, int32_t index) {
    T& e = pool[index];
    e.next = -1;
    e.prev = list.tail;
    if (list.tail >= 0) pool[list.tail].next = index;
    else list.head = index;
    list.tail = index;
    ++list.count;
}

template <typename T>
int32_t KySpraySheet::popTail(List& list, KyArray<T>& pool) {
    const int32_t index = list.tail;
    if (index >= 0) unlink(list, pool, index);
    return index;
}

// The element must be on this very list, since a missing neighbour is read as the list's own end
// and moves head or tail.
template <typename T>
void KySpraySheet::unlink(List& list, KyArray<T>& pool, int32_t index) {
    T& e = pool[index];
    if (e.prev >= 0) pool[e.prev].next = e.next;
    else list.head = e.next;
    if (e.next >= 0) pool[e.next].prev = e.prev;
    else list.tail = e.prev;
    e.next = e.prev = -1;
    --list.count;
}

void KySpraySheet::reset() {
    m_freeSegments = List();
    m_freeSheets = List();
    m_activeSheets = List();
    m_sides[0].sheet = m_sides[1].sheet = -1;
    m_segments.clear();
    m_sheets.clear();
    m_vertices.clear();
    m_bounds = KyAabb();
    m_strength = 0.0f;
    if (m_material)
        if (KyGfxSort* sort = KyGfxSort::instance()) sort->releaseMaterial(m_material);
    // Cleared so that a second reset, such as the destructor's, does not release the same material
    // twice.
    m_material = nullptr;
}

void KySpraySheet::configure(const KySpraySheetParams& p) {
    reset();
    m_params = p;
    KySpraySheetParams& q = m_params;
    if (q.numVertsPerSheet < kMinVertsPerSheet || q.numVertsPerSheet > kMaxVertsPerSheet) {
        kyLog("KySpraySheet: NumVertsPerSheet %d read as %d\n", q.numVertsPerSheet,
              std::clamp(q.numVertsPerSheet, kMinVertsPerSheet, kMaxVertsPerSheet));
        q.numVertsPerSheet = std::clamp(q.numVertsPerSheet, kMinVertsPerSheet, kMaxVertsPerSheet);
    }
    const int32_t n = q.numVertsPerSheet;
    // The mesh is built in the scratch pad and indexed with 16 bits.
    int32_t fit = std::max(q.maxSegmentCount, 0);
    // 16-bit indices reach 65536 vertices, so 8 vertices per segment allow at most 8192 segments;
    // the loop then lowers that until the mesh fits the pad.
    fit = std::min(fit, int32_t(65536 / n));
    while (fit > 0 && sprayMeshBytes(size_t(fit), size_t(n)) > kScratchPadSize) --fit;
    if (fit != q.maxSegmentCount) {
        kyLog("KySpraySheet: MaxSegmentCount %d read as %d\n", q.maxSegmentCount, fit);
        q.maxSegmentCount = fit;
    }
    // A fraction lost per second: outside [0, 1] the per-tick factor would
    // be the power of a negative number.
    if (!(q.damping >= 0.0f && q.damping <= 1.0f)) {
        const float damping = q.damping > 1.0f ? 1.0f : 0.0f;
        kyLog("KySpraySheet: Damping %g read as %g\n", double(q.damping), double(damping));
        q.damping = damping;
    }
    const int32_t sheets = std::clamp(q.maxSheetCount, 0, kMaxSheetCount);
    if (sheets != q.maxSheetCount) {
        kyLog("KySpraySheet: MaxSheetCount %d read as %d\n", q.maxSheetCount, sheets);
        q.maxSheetCount = sheets;
    }
    const int32_t m = q.maxSegmentCount;

    m_vertices.resize(m * n);
    for (int32_t i = 0; i < m * n; ++i) m_vertices[i] = Vertex();
    m_shape.resize(2 * n);
    m_segments.resize(m);
    m_sheets.resize(q.maxSheetCount);
    for (int32_t j = 0; j < m; ++j) {
        m_segments[j] = Segment();
        // Segment j owns vertices j * n to j * n + n - 1 for good, so recycling a segment never
        // moves vertex data. With n = 5, segment 2 has 10 to 14.
        m_segments[j].firstVertex = j * n;
        pushTail(m_freeSegments, m_segments, j);
    }
    for (int32_t j = 0; j < q.maxSheetCount; ++j) {
        m_sheets[j] = Sheet();
        pushTail(m_freeSheets, m_sheets, j);
    }

    m_sides[0].shape = 0;
    m_sides[1].shape = n;
    const float a = q.shapeWidth * 0.5f, l = q.shapeLength;
    const KyVector3& c = q.shapeCenter;
    for (int32_t k = 0; k < n; ++k) {
        // Both end angles are included: 4 vertices from 0 to 75 degrees lie at 0, 25, 50 and 75. n
        // - 1 divides, so kMinVertsPerSheet must be at least 2.
        const float theta =
            (float(k) / float(n - 1) * (q.shapeEndAngle - q.shapeStartAngle) + q.shapeStartAngle) * kSprayDegToRad;
        ShapeEntry e;
        e.position = KyVector3(c.x + a * fastCos(theta), c.y + l * fastSin(theta), c.z);
        // The ellipse's outward normal; a flat outline (no width or length)
        // has none and throws straight along the local velocity.
        const KyVector3 normal((e.position.x - c.x) * l / a, (e.position.y - c.y) * a / l, 0.0f);
        e.normal = std::isfinite(normal.x) && std::isfinite(normal.y) && normal.lengthSquared() > kSprayTiny
                       ? normal.normalized()
                       : KyVector3();
        // Side 1 uses the computed outline and side 0 its mirror image across x = 0.
        m_shape[n + k] = e;
        m_shape[k] = ShapeEntry{KyVector3(-e.position.x, e.position.y, e.position.z),
                                KyVector3(-e.normal.x, e.normal.y, e.normal.z)};
    }

    KyGfxSort* sort = KyGfxSort::instance();
    KyPipelineState* pipeline = hooks().waterSprayPipeline();
    // Without a sorter or pipeline the sheets are still simulated, but draw finds no material and
    // returns.
    if (!sort || !pipeline) return;
    KyGfxSortMaterialDesc desc;
    desc.setTexture("Texture0", KyGfxSortTextureType::Texture2D, q.textureName.c_str());
    desc.setConstantVector2("AgeFadeRange", q.ageFadeRange);
    desc.setConstantVector2("DistFadeRange", q.distFadeRange);
    m_material = sort->createMaterial(pipeline, desc);
}

void KySpraySheet::tick(const KyMatrix& boat, const KyVector3& velocity, float submerged, const KyColor& color,
                        float dt) {
    if (dt <= kSprayTiny) return;
    // Ageing precedes emission: the newest segment is moved here with the rest, and emitSide then
    // puts it back on the hull.
    ageSheets(dt);
    // Once the condition below fails, emission fades out rather than stopping at once: at a decay
    // of 2 per second, strength 1 lasts half a second.
    m_strength = std::max(0.0f, m_strength - dt * m_params.strengthDecay);
    if (submerged > kSprayTiny && velocity.lengthSquared() > m_params.speedRange.x * m_params.speedRange.x)
        m_strength = 1.0f;
    for (Side& side : m_sides) emitSide(side, boat, velocity, submerged, color);
}

void KySpraySheet::ageSheets(float dt) {
    m_bounds = KyAabb();
    // Scales the loss to the step: damping 0.75 over 0.5 s keeps 0.25^0.5, half the velocity, and
    // two steps of 0.25 s keep the same.
    const float d = std::pow(1.0f - m_params.damping, dt);
    const KyVector3 fall = m_params.gravity * (dt * dt * 0.5f);
    const KyVector3 pull = m_params.gravity * dt;
    const int32_t n = m_params.numVertsPerSheet;
    for (int32_t s = m_activeSheets.head; s >= 0; s = m_sheets[s].next) {
        for (int32_t g = m_sheets[s].newest; g >= 0; g = m_segments[g].next) {
            Segment& seg = m_segments[g];
            seg.age += dt;
            seg.strength -= dt * seg.fadeRate;
            for (int32_t k = 0; k < n; ++k) {
                Vertex& v = m_vertices[seg.firstVertex + k];
                v.position += v.velocity * dt + fall;
                v.velocity = (v.velocity + pull) * d;
                m_bounds.add(v.position);
            }
        }
    }
    for (int32_t s = m_activeSheets.head; s >= 0;) {
        Sheet& sheet = m_sheets[s];
        // Read before the sheet may move to the free list, which overwrites its links.
        const int32_t next = sheet.next;
        if (sheet.segmentCount >= 2) {
            const int32_t oldest = sheet.oldest;
            const int32_t second = m_segments[oldest].prev;
            // The oldest segment goes only once its neighbour has faded, as the quad between them
            // would otherwise vanish while still visible. At most one segment per sheet is freed
            // this way each step.
            if (m_segments[second].strength < 0.0f) {
                m_segments[second].next = -1;
                sheet.oldest = second;
                --sheet.segmentCount;
                pushTail(m_freeSegments, m_segments, oldest);
            }
        }
        // One segment alone has no quad to draw, so a finished sheet gives it back and becomes
        // free. An emitting sheet keeps it, as it is still being rewritten at the hull.
        if (!sheet.emitting && sheet.segmentCount <= 1) {
            if (sheet.segmentCount == 1) pushTail(m_freeSegments, m_segments, sheet.oldest);
            sheet.newest = sheet.oldest = -1;
            sheet.segmentCount = 0;
            unlink(m_activeSheets, m_sheets, s);
            pushTail(m_freeSheets, m_sheets, s);
        }
        s = next;
    }
}

void KySpraySheet::emitSide(Side& side, const KyMatrix& boat, const KyVector3& velocity, float submerged,
                            const KyColor& color) {
    if (m_strength <= kSprayTiny) {
        // The flag and the side's index are cleared together: ageSheets may recycle a sheet that
        // is not emitting, and the side must not still point to it.
        if (side.sheet >= 0) m_sheets[side.sheet].emitting = false;
        side.sheet = -1;
        return;
    }
    // A free segment is required as well, so a new sheet gets its first segment in this same call.
    if (side.sheet < 0 && m_freeSheets.count > 0 && m_freeSegments.count > 0) {
        side.sheet = popTail(m_freeSheets, m_sheets);
        pushTail(m_activeSheets, m_sheets, side.sheet);
        Sheet& sheet = m_sheets[side.sheet];
        sheet.emitting = true;
        sheet.newest = sheet.oldest = -1;
        sheet.segmentCount = 0;
    }
    if (side.sheet < 0) return;
    Sheet& sheet = m_sheets[side.sheet];
    int32_t seg = sheet.newest;
    // With emitRate 0.1 and steps of 0.04, a segment is rewritten at ages 0.04 and 0.08 and
    // followed by a new one at 0.12. If none is free, the current one stays attached to the hull.
    if ((seg < 0 || m_segments[seg].age > m_params.emitRate) && m_freeSegments.count > 0) {
        const int32_t taken = popTail(m_freeSegments, m_segments);
        Segment& s = m_segments[taken];
        s.age = 0.0f;
        s.next = sheet.newest;
        s.prev = -1;
        if (sheet.newest >= 0) m_segments[sheet.newest].prev = taken;
        else sheet.oldest = taken;
        sheet.newest = taken;
        ++sheet.segmentCount;
        seg = taken;
    }
    if (seg >= 0) writeSegment(side, m_segments[seg], boat, velocity, submerged, color);
}

void KySpraySheet::writeSegment(const Side& side, Segment& seg, const KyMatrix& boat, const KyVector3& velocity,
                                float submerged, const KyColor& color) {
    const KySpraySheetParams& q = m_params;
    const int32_t n = q.numVertsPerSheet;
    const float t = sprayFraction(velocity.length(), q.speedRange);
    const float w = sprayFraction(submerged, q.submergedRange);
    const KyVector3 forward = boat.getRow(1);
    const KyVector3 f = forward * dot(velocity, forward);
    // Flips the sideways launch speed for the side on negative x, so the two sides throw as mirror
    // images.
    const float sigma = m_shape[side.shape].position.x < 0.0f ? -1.0f : 1.0f;
    const float scale = sprayLerp(q.speedFactor.x, q.speedFactor.y, t) * sprayLerp(q.submergedFactor.x, q.submergedFactor.y, w);
    for (int32_t k = 0; k < n; ++k) {
        // Runs from 1 at the first vertex to 0 at the last, so vel1 applies at the first and vel0
        // at the last.
        const float c = 1.0f - float(k) / float(n - 1);
        Vertex& v = m_vertices[seg.firstVertex + k];
        v.position = boat.transformPoint(m_shape[side.shape + k].position);
        const KyVector3 local(sigma * sprayLerp(q.vel0.x, q.vel1.x, c), sprayLerp(q.vel0.y, q.vel1.y, c),
                              sprayLerp(q.vel0.z, q.vel1.z, c));
        const KyVector3 world = boat.transformDirection(local) * scale;
        const float p = sprayLerp(q.parentVelFactor.x, q.parentVelFactor.y, c);
        // Drops the boat's forward speed and gives back the share p: with velocity (2, 10, 0),
        // forward along y and p = 0.3, x gains 2 and y gains 3. Vertical boat motion is left out.
        v.velocity = world + KyVector3(velocity.x - f.x + p * f.x, velocity.y - f.y + p * f.y, 0.0f);
    }
    seg.strength = m_strength;
    seg.fadeRate = sprayFadeRate(sprayLerp(q.lifetimeRange.x, q.lifetimeRange.y, t));
    if (seg.next >= 0) {
        const Segment& older = m_segments[seg.next];
        // Adds the distance to the older segment, so the texture keeps its scale along the strip:
        // a gap of 0.5, scale 2 and older.v 3 give 4.
        seg.v = distance(m_vertices[seg.firstVertex].position, m_vertices[older.firstVertex].position) * q.textureScaleV +
                older.v;
    } else {
        seg.v = 0.0f;
    }
    seg.color = color;
}

void KySpraySheet::buildMesh(uint8_t* out, int32_t& vertexCount, int32_t& indexCount) const {
    vertexCount = indexCount = 0;
    const int32_t n = m_params.numVertsPerSheet;
    uint8_t* vertexOut = out;
    // The vertex count is known only at the end, so indices go to a fixed offset and draw closes
    // the gap when copying.
    auto* indexOut = reinterpret_cast<uint16_t*>(out + indexOffset());
    for (int32_t s = m_activeSheets.head; s >= 0; s = m_sheets[s].next) {
        const Sheet& sheet = m_sheets[s];
        if (sheet.newest < 0 || m_segments[sheet.newest].next < 0) continue;
        for (int32_t g = sheet.newest; g >= 0; g = m_segments[g].next) {
            const Segment& seg = m_segments[g];
            KyColor c = seg.color;
            // Adding 0.5 rounds to nearest: alpha 255 at strength 0.5 becomes 128.
            c.a = uint8_t(float(seg.color.a) * sprayUnit(seg.strength) + 0.5f);
            const int32_t base = vertexCount;
            for (int32_t k = 0; k < n; ++k) {
                const KyVector3& p = m_vertices[seg.firstVertex + k].position;
                const float record[6] = {p.x, p.y, p.z, float(k) / float(n - 1), seg.v, seg.age};
                std::memcpy(vertexOut, record, sizeof(record));
                std::memcpy(vertexOut + sizeof(record), &c, sizeof(c));
                vertexOut += kVertexBytes;
                ++vertexCount;
            }
            // The oldest segment has no older row to join; its vertices were still needed by the
            // quads of the row before.
            if (seg.next < 0) continue;
            for (int32_t j = 0; j < n - 1; ++j) {
                const uint16_t a = uint16_t(base + j), b = uint16_t(base + j + n);
                // With n = 4 and base 0, the first quad becomes triangles 0, 1, 4 and 4, 1, 5,
                // where 4 and 5 belong to the older segment.
                const uint16_t tri[6] = {a, uint16_t(a + 1), b, b, uint16_t(a + 1), uint16_t(b + 1)};
                std::memcpy(indexOut + indexCount, tri, sizeof(tri));
                indexCount += 6;
            }
        }
    }
}

void KySpraySheet::draw(const KyGfxDrawParams& params) {
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort || !m_material || !params.camera) return;
    auto* pad = static_cast<uint8_t*>(getScratchPad(kScratchPadSlotMain));
    int32_t vertices = 0, indices = 0;
    buildMesh(pad, vertices, indices);
    if (indices <= 0) return;
    const uint32_t vertexBytes = kVertexBytes * uint32_t(vertices);
    const uint32_t indexBytes = 2 * uint32_t(indices);
    // drawCommand gets its own copy, so it does not depend on the scratch pad after draw returns.
    auto* block = static_cast<uint8_t*>(sort->allocateCommandData(sizeof(KySprayCommandHeader) + vertexBytes + indexBytes, 16));
    if (!block) return;
    const KySprayCommandHeader header{vertices, indices};
    std::memcpy(block, &header, sizeof(header));
    std::memcpy(block + sizeof(header), pad, vertexBytes);
    std::memcpy(block + sizeof(header) + vertexBytes, pad + indexOffset(), indexBytes);
    const float far = params.camera->getFar();
    const float d = distance(params.eye, m_bounds.getCenter());
    // At far 1000 and distance 250 the depth is 0.25; a far plane of 0 or a distance that is not a
    // number gives 1.
    const float depth = far > 0.0f && d >= 0.0f ? std::min(d / far, 1.0f) : 1.0f;
    sort->submitTranslucentDrawCommand(KyGfxSortTranslucencyType::ModulateAboveWater, m_material, nullptr,
                                       &KySpraySheet::drawCommand, depth);
}

// Reads the layout draw wrote: header, vertices, then indices directly behind them. Both methods
// must change together.
void KySpraySheet::drawCommand(void* data) {
    KyGfx* gfx = KyGfx::instance();
    if (!gfx || !data) return;
    KySprayCommandHeader header;
    std::memcpy(&header, data, sizeof(header));
    const auto* bytes = static_cast<const uint8_t*>(data) + sizeof(header);
    const auto* indices = reinterpret_cast<const uint16_t*>(bytes + kVertexBytes * uint32_t(header.vertexCount));
    // Culling is off so that a sheet shows from both sides, and is set to Back again after the
    // draw.
    gfx->setCullMode(KyGfxCullMode::None);
    gfx->drawIndexedPrimitiveUP(KyGfxPrimitiveType::TriangleList, uint32_t(header.vertexCount),
                                uint32_t(header.indexCount / 3), indices, bytes);
    gfx->setCullMode(KyGfxCullMode::Back);
}
