/*
 * Rounds small requests up to a size class and serves them from that class's free list or, when it
 * is empty, from the newest chunk. Blocks carry no header, so Free must get the size given to
 * Allocate: it alone selects the list or the system allocator.
 */
#include "platform/core/BlockPool.h"

#include <new>

namespace platform {

BlockPool::~BlockPool() {
    for (void* chunk : chunks_) ::operator delete(chunk);
}

void* BlockPool::Allocate(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (bytes > kLargestBlock) return ::operator new(bytes);
    // 17 bytes give class (17 + 15) / 16 - 1 = 1, a 32-byte block; 512 bytes give 31, the last
    // class.
    const std::size_t kind = ClassOf(bytes);
    std::lock_guard lock(mutex_);
    inUse_ += (kind + 1) * kGranule;
    if (FreeBlock* block = free_[kind]) {
        free_[kind] = block->next;
        return block;
    }
    return Carve((kind + 1) * kGranule);
}

void BlockPool::Free(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (bytes == 0) bytes = 1;
    if (bytes > kLargestBlock) {
        ::operator delete(block);
        return;
    }
    const std::size_t kind = ClassOf(bytes);
    std::lock_guard lock(mutex_);
    inUse_ -= (kind + 1) * kGranule;
    auto* freed = static_cast<FreeBlock*>(block);
    // The link overwrites the start of the freed block itself.
    freed->next = free_[kind];
    free_[kind] = freed;
}

std::size_t BlockPool::ChunkCount() const {
    std::lock_guard lock(mutex_);
    return chunks_.size();
}

std::size_t BlockPool::BytesInUse() const {
    std::lock_guard lock(mutex_);
    return inUse_;
}

BlockPool& BlockPool::Objects() {
    static BlockPool* const pool = new BlockPool;
    return *pool;
}

void* BlockPool::Carve(std::size_t blockBytes) {
    if (left_ < blockBytes) {
        // The rest of the old chunk (less than one block) is left unused.
        chunks_.reserve(chunks_.size() + 1);
        // With room already reserved, push_back cannot throw and leak this chunk.
        cursor_ = static_cast<char*>(::operator new(kChunkBytes));
        chunks_.push_back(cursor_);
        left_ = kChunkBytes;
    }
    void* block = cursor_;
    cursor_ += blockBytes;
    left_ -= blockBytes;
    return block;
}

}  // namespace platform
