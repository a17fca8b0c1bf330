#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <vector>

namespace platform {

/// Hands out small blocks of memory from large chunks and takes them back onto a free list per
/// size, the way Box2D keeps its bodies and contacts. Allocating and freeing cost a few pointer
/// moves, with no coalescing by the system allocator. Scene objects and components live here:
/// a scene with thousands of balls frees tens of thousands of them in the frame that reloads it,
/// and the system allocator spent most of that frame merging freed chunks.
///
/// Memory taken for chunks is kept for reuse until the pool goes; blocks larger than
/// LargestBlock come from the system allocator. Safe to use from several threads.
class BlockPool {
public:
    /// Blocks are handed out in multiples of this many bytes, aligned to it.
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kLargestBlock = 512;
    static constexpr std::size_t kChunkBytes = 64 * 1024;

    BlockPool() = default;
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    ~BlockPool();

    /// A block of at least `bytes` bytes, aligned to kGranule; throws std::bad_alloc like new.
    void* Allocate(std::size_t bytes);
    /// Takes back a block from Allocate; `bytes` is the size it was asked for.
    void Free(void* block, std::size_t bytes) noexcept;
    /// The chunks taken from the system so far.
    std::size_t ChunkCount() const;
    /// Bytes of the blocks handed out and not freed (each counted at its size class).
    std::size_t BytesInUse() const;

    /// The pool of the scene's objects and components (never destroyed: an object may be freed
    /// while the program's statics are torn down).
    static BlockPool& Objects();

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr std::size_t kClasses = kLargestBlock / kGranule;
    static std::size_t ClassOf(std::size_t bytes) { return (bytes + kGranule - 1) / kGranule - 1; }
    void* Carve(std::size_t blockBytes);

    mutable std::mutex mutex_;
    std::array<FreeBlock*, kClasses> free_{};
    std::vector<void*> chunks_;
    char* cursor_ = nullptr;  ///< the unused rest of the newest chunk
    std::size_t left_ = 0;
    std::size_t inUse_ = 0;
};

}  // namespace platform
