/*
 * Serves list nodes from the head of a free list and takes them back there. Blocks stay in
 * m_blocks until the pool is destroyed, so a node's address holds for the pool's whole life.
 */
#include "KyWaterNodePool.h"

#include "KyLog.h"

KyWaterNodePool::KyWaterNodePool(int32_t count) : m_blockSize(count > 0 ? count : 1) { addBlock(m_blockSize); }

void KyWaterNodePool::addBlock(int32_t count) {
    auto block = std::make_unique<KyWaterPoolNode[]>(size_t(count));
    for (int32_t i = 0; i + 1 < count; ++i) block[i].next = &block[i + 1];
    block[count - 1].next = m_free;
    m_free = block.get();
    m_blocks.push_back(std::move(block));
    m_nodeCount += count;
    m_freeCount += count;
}

KyWaterPoolNode* KyWaterNodePool::take(void* value) {
    if (!m_free) {
        kyLog("KyWater: node pool of %d exhausted, adding %d nodes\n", m_nodeCount, m_blockSize);
        addBlock(m_blockSize);
    }
    KyWaterPoolNode* n = m_free;
    m_free = n->next;
    --m_freeCount;
    n->value = value;
    n->next = nullptr;
    return n;
}

// The node must already be unlinked from its list, because its next pointer is overwritten here.
void KyWaterNodePool::give(KyWaterPoolNode* node) {
    node->value = nullptr;
    node->next = m_free;
    m_free = node;
    ++m_freeCount;
}
