/*
 * Keeps top lists by board, season and length, all behind one mutex, with the time passed in by
 * the caller. Find only skips an expired list; it stays in the map until Keep replaces it, Keep
 * makes room, or a change to its board drops it.
 */
#include "board/TopCache.h"

#include <algorithm>

namespace board {

TopCache::TopCache(std::chrono::milliseconds lifetime, std::size_t capacity)
    : lifetime_(lifetime), capacity_(capacity) {}

std::optional<std::vector<BoardEntry>> TopCache::Find(const std::string& board, const std::string& season, int n,
                                                      Clock::time_point now) {
    // A lifetime of zero or less turns the cache off, here and in Keep.
    if (lifetime_.count() <= 0) return std::nullopt;
    std::lock_guard lock(mutex_);
    const auto found = lists_.find(Key{board, season, n});
    // A list kept at 0 ms for 1000 ms is found at 999 ms and no longer at 1000 ms.
    if (found == lists_.end() || found->second.expires <= now) return std::nullopt;
    return found->second.entries;
}

void TopCache::Keep(const std::string& board, const std::string& season, int n, std::vector<BoardEntry> entries,
                    Clock::time_point now) {
    if (lifetime_.count() <= 0) return;
    std::lock_guard lock(mutex_);
    if (lists_.size() >= capacity_) {
        std::erase_if(lists_, [&](const auto& held) { return held.second.expires <= now; });
        if (lists_.size() >= capacity_) lists_.clear();
    }
    lists_[Key{board, season, n}] = Held{now + lifetime_, std::move(entries)};
}

void TopCache::Forget(const std::string& board) {
    std::lock_guard lock(mutex_);
    std::erase_if(lists_, [&](const auto& held) { return std::get<0>(held.first) == board; });
}

void TopCache::ForgetChange(const std::string& board, const std::string& season, long long rank,
                            const std::string& playerId, const std::string& name) {
    std::lock_guard lock(mutex_);
    std::erase_if(lists_, [&](const auto& held) {
        const auto& [heldBoard, heldSeason, n] = held.first;
        if (heldBoard != board || (heldSeason != season && heldSeason != "all")) return false;
        // Rank 7 drops a list of 10 but leaves a list of 5, unless that one shows the player's old
        // name.
        if (rank <= n) return true;
        const auto& entries = held.second.entries;
        return std::any_of(entries.begin(), entries.end(),
                           [&](const BoardEntry& entry) { return entry.playerId == playerId && entry.name != name; });
    });
}

}  // namespace board
