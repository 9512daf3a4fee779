#pragma once
// The two curtains of water a planing boat throws up on either side of its
// bow. Each side emits a strip ("sheet") of cross-sections ("segments"): a
// short row of vertices on the front of the hull outline, thrown outward and
// upward, then flying under gravity and damping while it fades. Consecutive
// segments of a strip are joined into triangles and the whole effect is one
// translucent indexed mesh.
//
// Owned by the boats' effect controller and by the ghost boat: configure
// once the params are loaded, tick once a frame with the boat's state, draw
// from the draw callback, reset on release. Everything lives in pools sized
// by configure; nothing is allocated while running. Main thread only; the
// queued command carries a copy of the mesh.
#include "KyAabb.h"
#include "KyArray.h"
#include "KyColor.h"
#include "KyHook.h"
#include "KyMatrix.h"
#include "KySpraySheetParams.h"
#include "KyVector3.h"

#include <cstdint>

class KyGfxSortMaterial;
class KyPipelineState;
struct KyGfxDrawParams;

class KySpraySheet {
public:
    // Bounds of a configuration: a mesh of MaxSegmentCount x N vertices and
    // its indices must fit the main thread's 256 KB scratch pad and 16-bit
    // indices; configure clamps the counts to them.
    static constexpr int kMinVertsPerSheet = 2;
    static constexpr int kMaxVertsPerSheet = 256;
    static constexpr int kMaxSheetCount = 4096;
    static constexpr uint32_t kVertexBytes = 28;  // position, (u, v, age), colour

    // The game graphics utility's "WaterSpray" pipeline (no reference given);
    // installed by the application's wiring.
    struct Hooks {
        KyHook<KyPipelineState*()> waterSprayPipeline{"KySpraySheet.waterSprayPipeline"};
    };
    static Hooks& hooks();

    struct Vertex {
        KyVector3 position;
        KyVector3 velocity;  // m/s
    };
    struct ShapeEntry {
        KyVector3 position;  // boat frame
        KyVector3 normal;    // unit, outward
    };
    struct Segment {
        int32_t next = -1;  // older neighbour in its sheet; free-list link while free
        int32_t prev = -1;  // newer neighbour
        int32_t firstVertex = 0;  // its N vertices in the pool, fixed by configure
        float age = 0.0f;
        float strength = 0.0f;
        float fadeRate = 0.0f;  // strength lost per second
        float v = 0.0f;         // texture coordinate along the strip
        KyColor color;
    };
    struct Sheet {
        int32_t next = -1, prev = -1;  // active or free list
        bool emitting = false;
        int32_t newest = -1, oldest = -1;
        int32_t segmentCount = 0;
    };
    struct List {
        int32_t head = -1, tail = -1, count = 0;
    };
    struct Side {
        int32_t shape = 0;   // first of its N entries in the shape table
        int32_t sheet = -1;  // current sheet, -1 while not emitting
    };

    KySpraySheet();
    ~KySpraySheet();
    KySpraySheet(const KySpraySheet&) = delete;
    KySpraySheet& operator=(const KySpraySheet&) = delete;

    // Resets, then sizes the pools and builds the shape table from `params`
    // and makes the material (none without the spray pipeline: the sheet
    // then moves but draws nothing). Counts the pools cannot hold are
    // clamped, with a log line: fewer than 2 vertices a segment read as 2,
    // more than kMaxVertsPerSheet as that many, MaxSegmentCount falls to
    // what the scratch pad and 16-bit indices can draw, and Damping outside
    // [0, 1] reads as the nearer end.
    void configure(const KySpraySheetParams& params);
    // Empties the pools and lists, forgets both sides' sheets and releases
    // the material; nothing is emitted or drawn until the next configure.
    void reset();
    // Once a frame: `boat` its world matrix, `velocity` m/s, `submerged` the
    // hull's submerged fraction (0 .. 1), `color` the segments' colour.
    void tick(const KyMatrix& boat, const KyVector3& velocity, float submerged, const KyColor& color, float dt);
    // Queues the frame's mesh as one translucent command.
    void draw(const KyGfxDrawParams& params);
    // The render callback: `data` is {int vertices, int indices} followed by
    // the vertices and the 16-bit indices.
    static void drawCommand(void* data);

    // The mesh draw would queue, written at `out` (vertices from the start,
    // indices after room for MaxSegmentCount x N vertices); counts returned.
    void buildMesh(uint8_t* out, int32_t& vertexCount, int32_t& indexCount) const;

    const KySpraySheetParams& getParams() const { return m_params; }
    float getStrength() const { return m_strength; }
    const KyAabb& getBounds() const { return m_bounds; }
    const Side& getSide(int i) const { return m_sides[i]; }
    const Sheet& getSheet(int32_t i) const { return m_sheets[i]; }
    const Segment& getSegment(int32_t i) const { return m_segments[i]; }
    const Vertex& getVertex(int32_t i) const { return m_vertices[i]; }
    const ShapeEntry& getShapeEntry(int32_t i) const { return m_shape[i]; }
    const List& getActiveSheets() const { return m_activeSheets; }
    int32_t getFreeSegmentCount() const { return m_freeSegments.count; }
    int32_t getFreeSheetCount() const { return m_freeSheets.count; }
    KyGfxSortMaterial* getMaterial() const { return m_material; }
    // Byte offset of the indices in the scratch pad.
    uint32_t indexOffset() const { return kVertexBytes * uint32_t(m_vertices.size()); }

private:
    void ageSheets(float dt);
    void emitSide(Side& side, const KyMatrix& boat, const KyVector3& velocity, float submerged, const KyColor& color);
    void writeSegment(const Side& side, Segment& seg, const KyMatrix& boat, const KyVector3& velocity, float submerged,
                      const KyColor& color);
    // Sheet lists and segment lists share these through their own links.
    template <typename T>
    static void pushTail(List& list, KyArray<T>& pool, int32_t index);
    template <typename T>
    static int32_t popTail(List& list, KyArray<T>& pool);
    template <typename T>
    static void unlink(List& list, KyArray<T>& pool, int32_t index);

    Side m_sides[2];
    KySpraySheetParams m_params;
    KyArray<Vertex> m_vertices;
    KyArray<ShapeEntry> m_shape;
    KyArray<Segment> m_segments;
    KyArray<Sheet> m_sheets;
    List m_freeSegments, m_freeSheets, m_activeSheets;
    KyAabb m_bounds;
    float m_strength = 0.0f;
    KyGfxSortMaterial* m_material = nullptr;
};
