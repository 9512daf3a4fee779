#include "KyOptimizedBvh.h"

#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"

#include <cmath>
#include <cstring>

namespace {
// Bits of a quantised leaf that hold the sub-part; the rest is the triangle.
constexpr int kOptimizedBvhPartShift = 31 - MAX_NUM_PARTS_IN_BITS;

void optimizedBvhWriteVector(KyBinaryDataWriter& writer, const btVector3& v) {
    for (int i = 0; i < 4; ++i) writer.writeValue(float(v.m_floats[i]));
}

bool optimizedBvhReadVector(KyBinaryDataReader& reader, btVector3& v) {
    for (int i = 0; i < 4; ++i) {
        float f = 0.0f;
        if (!reader.read(f)) return false;
        v.m_floats[i] = f;
    }
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// Padding is written as zeros so that a bake does not depend on memory contents.
btOptimizedBvhNode optimizedBvhStored(btOptimizedBvhNode node) {
    std::memset(node.m_padding, 0, sizeof(node.m_padding));
    return node;
}
btQuantizedBvhNode optimizedBvhStored(const btQuantizedBvhNode& node) { return node; }
btBvhSubtreeInfo optimizedBvhStored(btBvhSubtreeInfo info) {
    std::memset(info.m_padding, 0, sizeof(info.m_padding));
    return info;
}

template <typename T>
void optimizedBvhWriteNodes(KyBinaryDataWriter& writer, const btAlignedObjectArray<T>& nodes) {
    writer.writeValue(uint32_t(nodes.capacity()));
    writer.writeValue(uint32_t(nodes.size()));
    for (int i = 0; i < nodes.size(); ++i) {
        const T stored = optimizedBvhStored(nodes[i]);
        writer.writeData(&stored, int32_t(sizeof(T)));
    }
}

// Capacity is kept as stored, but only within what the library's own growth
// could have produced for that count, so a forged capacity cannot allocate
// more than the data itself could fill.
template <typename T>
bool optimizedBvhReadNodes(KyBinaryDataReader& reader, btAlignedObjectArray<T>& nodes) {
    uint32_t capacity = 0, count = 0;
    if (!reader.read(capacity) || !reader.read(count)) return false;
    if (uint64_t(count) * sizeof(T) > uint64_t(reader.remaining())) return false;
    if (capacity < count || uint64_t(capacity) > 2 * uint64_t(count) + 64) return false;
    nodes.clear();
    nodes.reserve(int(capacity));
    nodes.resize(int(count));
    return count == 0 || reader.readData(&nodes[0], int32_t(sizeof(T) * count));
}
}  // namespace

void KyOptimizedBvh::save(KyBinaryDataWriter& writer) const {
    optimizedBvhWriteVector(writer, m_bvhAabbMin);
    optimizedBvhWriteVector(writer, m_bvhAabbMax);
    optimizedBvhWriteVector(writer, m_bvhQuantization);
    writer.writeValue(int32_t(m_bulletVersion));
    writer.writeValue(int32_t(m_curNodeIndex));
    const uint8_t quantised = m_useQuantization ? 1 : 0;
    writer.writeData(&quantised, 1);
    optimizedBvhWriteNodes(writer, m_leafNodes);
    optimizedBvhWriteNodes(writer, m_contiguousNodes);
    optimizedBvhWriteNodes(writer, m_quantizedLeafNodes);
    optimizedBvhWriteNodes(writer, m_quantizedContiguousNodes);
    writer.writeValue(int32_t(m_traversalMode));
    optimizedBvhWriteNodes(writer, m_SubtreeHeaders);
    writer.writeValue(int32_t(m_subtreeHeaderCount));
}

bool KyOptimizedBvh::load(KyBinaryDataReader& reader, int triangleCount) {
    int32_t version = 0, current = 0, traversal = 0, headerCount = 0;
    uint8_t quantised = 0;
    const bool ok = optimizedBvhReadVector(reader, m_bvhAabbMin) && optimizedBvhReadVector(reader, m_bvhAabbMax) &&
                    optimizedBvhReadVector(reader, m_bvhQuantization) && reader.read(version) &&
                    reader.read(current) && reader.readData(&quantised, 1) &&
                    optimizedBvhReadNodes(reader, m_leafNodes) && optimizedBvhReadNodes(reader, m_contiguousNodes) &&
                    optimizedBvhReadNodes(reader, m_quantizedLeafNodes) &&
                    optimizedBvhReadNodes(reader, m_quantizedContiguousNodes) && reader.read(traversal) &&
                    optimizedBvhReadNodes(reader, m_SubtreeHeaders) && reader.read(headerCount);
    m_bulletVersion = version;
    m_curNodeIndex = current;
    m_useQuantization = quantised == 1;
    // Only the stackless walks are accepted (see validate); any other stored
    // value is refused before it becomes an enumerator.
    const bool stackless = traversal == TRAVERSAL_STACKLESS || traversal == TRAVERSAL_STACKLESS_CACHE_FRIENDLY;
    m_traversalMode = stackless ? btTraversalMode(traversal) : TRAVERSAL_STACKLESS;
    m_subtreeHeaderCount = headerCount;
    if (!ok || quantised > 1 || !stackless) {
        m_curNodeIndex = 0;
        return false;
    }
    if (!validate(triangleCount)) {
        m_curNodeIndex = 0;
        m_subtreeHeaderCount = 0;
        m_SubtreeHeaders.clear();
        return false;
    }
    return true;
}

bool KyOptimizedBvh::validate(int triangleCount) const {
    // The recursive traversal derives child positions the escape indices do
    // not bound; the builder never selects it, so a baked tree may not either.
    if (m_traversalMode != TRAVERSAL_STACKLESS && m_traversalMode != TRAVERSAL_STACKLESS_CACHE_FRIENDLY) return false;
    if (m_curNodeIndex < 1) return false;
    // Every node the stackless walks can reach lies below the current node
    // index; escapes move forward and stay within it; leaves name a triangle
    // of sub-part 0.
    if (m_useQuantization) {
        if (m_curNodeIndex > m_quantizedContiguousNodes.size()) return false;
        for (int i = 0; i < m_curNodeIndex; ++i) {
            const int x = m_quantizedContiguousNodes[i].m_escapeIndexOrTriangleIndex;
            if (x >= 0) {
                if ((x >> kOptimizedBvhPartShift) != 0 || x >= triangleCount) return false;
            } else if (x == INT32_MIN || int64_t(i) - x > m_curNodeIndex) {
                return false;
            }
        }
    } else {
        if (m_curNodeIndex > m_contiguousNodes.size()) return false;
        for (int i = 0; i < m_curNodeIndex; ++i) {
            const btOptimizedBvhNode& node = m_contiguousNodes[i];
            if (node.m_escapeIndex == -1) {
                if (node.m_subPart != 0 || node.m_triangleIndex < 0 || node.m_triangleIndex >= triangleCount)
                    return false;
            } else if (node.m_escapeIndex < 1 || int64_t(i) + node.m_escapeIndex > m_curNodeIndex) {
                return false;
            }
        }
    }
    if (m_subtreeHeaderCount < 0 || m_subtreeHeaderCount > m_SubtreeHeaders.size()) return false;
    for (int i = 0; i < m_SubtreeHeaders.size(); ++i) {
        const btBvhSubtreeInfo& s = m_SubtreeHeaders[i];
        if (s.m_rootNodeIndex < 0 || s.m_subtreeSize < 0 ||
            int64_t(s.m_rootNodeIndex) + s.m_subtreeSize > m_curNodeIndex)
            return false;
    }
    return true;
}
