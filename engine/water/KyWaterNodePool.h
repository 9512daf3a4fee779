#pragma once
// List nodes shared by the manager's wave list and every wave's bindings, so
// that creating and binding waves allocates nothing. Nodes are taken from and
// given back to the head of one free list. When every node is in use the pool
// adds another block of the same size (logged) instead of failing.
#include <cstdint>
#include <memory>
#include <vector>

struct KyWaterPoolNode {
    void* value = nullptr;
    KyWaterPoolNode* next = nullptr;
};

class KyWaterNodePool {
public:
    explicit KyWaterNodePool(int32_t count);

    KyWaterPoolNode* take(void* value);
    void give(KyWaterPoolNode* node);

    int32_t getNodeCount() const { return m_nodeCount; }
    int32_t getFreeCount() const { return m_freeCount; }
    int32_t getUsedCount() const { return m_nodeCount - m_freeCount; }

private:
    void addBlock(int32_t count);

    int32_t m_nodeCount = 0;
    int32_t m_freeCount = 0;
    int32_t m_blockSize;
    std::vector<std::unique_ptr<KyWaterPoolNode[]>> m_blocks;
    KyWaterPoolNode* m_free = nullptr;
};
