/*
 * Sends Redis commands to the cluster node that serves their key and keeps the slot map that makes
 * this possible. A command's key gives its slot, the map gives the slot's master, and that
 * master's pool carries the command; Routed repeats these steps after a redirect, a lost
 * connection or a busy cluster. Each request thread shares the map, guarded by mapMutex_, and the
 * pools, guarded by poolsMutex_. Refresh replaces the map as a whole, one thread at a time under
 * refreshMutex_, which is taken before mapMutex_ and never while mapMutex_ is held. Methods that
 * need the map load it on first use, so callers have no set-up call to make.
 */
#include "board/RedisCluster.h"

#include "board/EventLoop.h"

#include <algorithm>
#include <thread>

#include "board/RedisSlot.h"

namespace board {
namespace {

using Clock = std::chrono::steady_clock;

// Redirects followed for one command before giving up: a slot moves at most a few times while a
// cluster is resharded, so more means the nodes disagree with each other.
constexpr int MaxRedirects = 16;
// Pause between attempts while a node is unreachable or the cluster is down.
constexpr std::chrono::milliseconds RetryPause{50};
// The map is read again at most this often while nodes fail, so that a failover does not make
// every request thread ask at once.
constexpr std::chrono::milliseconds RefreshSpacing{100};

// Searching backwards from position 0 can match only at the very start, so a long text is not
// scanned.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// "MOVED 3999 127.0.0.1:6381" or "ASK ..." → the address at the end.
std::string RedirectAddress(const std::string& error) {
    const std::size_t space = error.find_last_of(' ');
    return space == std::string::npos ? std::string() : error.substr(space + 1);
}

// Error replies after which the same command may succeed soon on the same or a new master.
bool ClusterBusy(const std::string& error) {
    // Compared by prefix, because the error's code word is followed by a free-text message.
    return StartsWith(error, "TRYAGAIN") || StartsWith(error, "CLUSTERDOWN") || StartsWith(error, "LOADING") ||
           StartsWith(error, "MASTERDOWN");
}

// A RESP2 map (a flat array of names and values) looked up by name.
const RedisReply* Field(const RedisReply& map, const std::string& name) {
    // Names sit at even positions, each with its value right after it. The bound i + 1 drops a
    // last name that has no value. The pointer returned points into map, so it is good only while
    // that reply lives.
    for (std::size_t i = 0; i + 1 < map.items.size(); i += 2) {
        if (map.items[i].text == name) return &map.items[i + 1];
    }
    return nullptr;
}

// Reads a field as text whichever way it was sent: the integer 6379 becomes "6379". A missing
// field gives an empty string, so it equals neither "master" nor "online" in ReadShards.
std::string FieldText(const RedisReply& map, const std::string& name) {
    const RedisReply* value = Field(map, name);
    if (value == nullptr) return {};
    return value->kind == RedisReply::Kind::Integer ? std::to_string(value->integer) : value->text;
}

void Fill(std::vector<RedisCluster::Address>& slots, long long first, long long last,
          const RedisCluster::Address& address) {
    // Both ends are inclusive and come from the network. Clamping keeps the index inside the
    // table, and a range whose first slot lies after its last fills nothing.
    first = std::clamp<long long>(first, 0, RedisSlot::Count - 1);
    last = std::clamp<long long>(last, 0, RedisSlot::Count - 1);
    for (long long slot = first; slot <= last; ++slot) slots[static_cast<std::size_t>(slot)] = address;
}

// CLUSTER SHARDS: each shard's slot ranges and its nodes; the online master serves them. A shard
// whose master has failed and whose replica has not yet taken over keeps its old entry.
bool ReadShards(const RedisReply& shards, std::vector<RedisCluster::Address>& slots) {
    // Stays false until a range has been filled, which tells Refresh that this node gave no usable
    // map and that the next one should be asked.
    bool any = false;
    for (const auto& shard : shards.items) {
        const RedisReply* ranges = Field(shard, "slots");
        const RedisReply* nodes = Field(shard, "nodes");
        if (ranges == nullptr || nodes == nullptr) continue;
        std::string address;
        for (const auto& node : nodes->items) {
            if (FieldText(node, "role") != "master" || FieldText(node, "health") != "online") continue;
            std::string host = FieldText(node, "endpoint");
            // An endpoint that is empty or "?" names no host to connect to, so the node's ip
            // stands in for it.
            if (host.empty() || host == "?") host = FieldText(node, "ip");
            address = host + ":" + FieldText(node, "port");
        }
        // Skipping the shard leaves its slots as they were, and Refresh passes in a copy of the
        // current map, so they still hold the last known master.
        if (address.empty()) continue;
        // Ranges is a flat list of pairs: 0, 100, 200, 300 means slots 0 to 100 and 200 to 300.
        for (std::size_t i = 0; i + 1 < ranges->items.size(); i += 2) {
            Fill(slots, ReplyInteger(ranges->items[i]), ReplyInteger(ranges->items[i + 1]), address);
            any = true;
        }
    }
    return any;
}

// CLUSTER SLOTS: [first, last, [host, port, id], replicas...] per range.
bool ReadSlots(const RedisReply& ranges, std::vector<RedisCluster::Address>& slots) {
    bool any = false;
    for (const auto& range : ranges.items) {
        // An entry needs both slot numbers and a master with at least host and port; otherwise the
        // indexing below would run past its end.
        if (range.items.size() < 3 || range.items[2].items.size() < 2) continue;
        const auto& master = range.items[2];
        const std::string port = master.items[1].kind == RedisReply::Kind::Integer
                                     ? std::to_string(master.items[1].integer)
                                     : master.items[1].text;
        Fill(slots, ReplyInteger(range.items[0]), ReplyInteger(range.items[1]), master.items[0].text + ":" + port);
        any = true;
    }
    return any;
}

}  // namespace

RedisCluster::RedisCluster(std::vector<Address> seeds, std::chrono::milliseconds timeout, std::string password,
                           std::chrono::milliseconds failoverWait)
    : seeds_(std::move(seeds)), timeout_(timeout), password_(std::move(password)), failoverWait_(failoverWait) {}

std::optional<std::string> RedisCluster::KeyOf(const std::vector<std::string>& words) {
    if (words.empty()) return std::nullopt;
    std::string name = words[0];
    // Command names are case-insensitive in Redis, so "evalsha" must match too. The lambda takes
    // unsigned char because toupper is undefined for negative values.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (name == "EVAL" || name == "EVALSHA") {
        // The words are the name, the script or its hash, the number of keys, then the keys:
        // EVALSHA, hash, 1, k gives k. With a key count of 0, words[3] would be an ordinary
        // argument and must not choose the slot.
        if (words.size() < 4 || words[2] == "0") return std::nullopt;
        return words[3];
    }
    // The stream commands of the verification queue: XREADGROUP and XREAD name their streams
    // after STREAMS, XGROUP and XINFO after their subcommand; XADD, XACK and XAUTOCLAIM first.
    if (name == "XREADGROUP" || name == "XREAD") {
        // The options before STREAMS vary in number, so the word is searched for: in XREADGROUP
        // GROUP g c COUNT 10 STREAMS s > the result is s. The bound i + 1 guarantees that a word
        // follows.
        for (std::size_t i = 1; i + 1 < words.size(); ++i) {
            std::string word = words[i];
            std::transform(word.begin(), word.end(), word.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            if (word == "STREAMS") return words[i + 1];
        }
        return std::nullopt;
    }
    if (name == "XGROUP" || name == "XINFO") {
        if (words.size() < 3) return std::nullopt;
        return words[2];
    }
    // For these the second word, if there is one, is an option or a subcommand. A new keyless
    // command that takes arguments has to be added here, or its first argument is hashed as a key.
    static const char* const Keyless[] = {"PING",   "INFO", "SCRIPT", "CLUSTER", "FLUSHALL",
                                          "DBSIZE", "SCAN", "WAIT",   "CONFIG"};
    for (const char* keyless : Keyless) {
        if (name == keyless) return std::nullopt;
    }
    if (words.size() < 2) return std::nullopt;
    return words[1];
}

std::optional<std::pair<std::string, int>> RedisCluster::SplitAddress(const Address& address) {
    // The last colon separates the port, so a host that itself contains colons stays whole:
    // "::1:6379" gives "::1" and 6379.
    const std::size_t colon = address.find_last_of(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= address.size()) return std::nullopt;
    const std::string port = address.substr(colon + 1);
    // At most five digits and nothing else, so stoi below can neither throw nor overflow. "70000"
    // passes here and is turned down by the range check.
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const int number = std::stoi(port);
    if (number < 1 || number > 65535) return std::nullopt;
    return std::pair{address.substr(0, colon), number};
}

int RedisCluster::SlotOf(const std::vector<std::string>& words) {
    const auto key = KeyOf(words);
    // -1 marks a command without a key, which MasterOf sends to a node it knows and Learn ignores.
    return key ? RedisSlot::Of(*key) : -1;
}

RedisPool& RedisCluster::PoolFor(const Address& address) {
    std::lock_guard lock(poolsMutex_);
    // Pools are made on first use and not erased while the cluster object lives, so the reference
    // returned stays valid after the lock is released. If the address is unusable the entry stays
    // null, and the next call tries again.
    auto& pool = pools_[address];
    if (!pool) {
        const auto split = SplitAddress(address);
        if (!split) throw RedisError("the cluster named a node without a usable address: " + address);
        pool = std::make_unique<RedisPool>(split->first, split->second, timeout_, password_);
    }
    return *pool;
}

RedisCluster::Address RedisCluster::MasterOf(int slot) {
    {
        std::shared_lock lock(mapMutex_);
        if (!slots_.empty()) {
            // The entry may be empty when no node has claimed the slot. PoolFor then throws
            // RedisError, which Routed answers by reading the map again.
            if (slot >= 0) return slots_[static_cast<std::size_t>(slot)];
            for (const auto& address : slots_) {
                if (!address.empty()) return address;
            }
        }
    }
    // The shared lock above must have ended by now: Refresh locks mapMutex_ exclusively to store
    // the map and would otherwise block on its own thread. It returns only with a map in place, so
    // indexing slots_ below is valid.
    Refresh();
    std::shared_lock lock(mapMutex_);
    const Address address = slot >= 0 ? slots_[static_cast<std::size_t>(slot)] : slots_.front();
    if (address.empty()) throw RedisError("no node of the cluster serves slot " + std::to_string(slot));
    return address;
}

void RedisCluster::Learn(int slot, const Address& address) {
    if (slot < 0 || address.empty()) return;
    std::unique_lock lock(mapMutex_);
    // Corrects just the slot that was redirected; other slots that moved are learned from their
    // own MOVED or at the next Refresh. Before the first map there is no table to write to.
    if (!slots_.empty()) slots_[static_cast<std::size_t>(slot)] = address;
}

bool RedisCluster::ReadMap(const Address& address, std::vector<Address>& slots) {
    try {
        RedisPool& pool = PoolFor(address);
        const RedisReply shards = pool.Run([](RedisConnection& redis) { return redis.Raw({"CLUSTER", "SHARDS"}); });
        // An error reply means the node does not know CLUSTER SHARDS, and the older CLUSTER SLOTS
        // is tried. A proper reply without any usable range counts as no map, without a second
        // question.
        if (!shards.IsError()) return ReadShards(shards, slots);
        const RedisReply ranges = pool.Run([](RedisConnection& redis) { return redis.Raw({"CLUSTER", "SLOTS"}); });
        return !ranges.IsError() && ReadSlots(ranges, slots);
    } catch (const RedisError&) {
        // An unreachable node is no failure of the refresh as a whole: Refresh goes on to the next
        // candidate and throws only after the last.
        return false;
    }
}

void RedisCluster::Refresh() {
    std::lock_guard refreshing(refreshMutex_);
    // Threads that queued on refreshMutex_ while one of them read the map end here and use its
    // result. Without a map there is nothing to fall back on, so the spacing does not apply then.
    if (Clock::now() - lastRefresh_ < RefreshSpacing) {
        std::shared_lock lock(mapMutex_);
        if (!slots_.empty()) return;  // another thread has just read it
    }
    std::vector<Address> candidates;
    std::vector<Address> slots;
    {
        std::shared_lock lock(mapMutex_);
        // Reading starts from a copy of the current map, so slots that the answer leaves out keep
        // their master. The copy also lets other threads route by the old map during the network
        // calls.
        slots = slots_.empty() ? std::vector<Address>(RedisSlot::Count) : slots_;
        for (const auto& address : slots_) {
            if (!address.empty() && std::find(candidates.begin(), candidates.end(), address) == candidates.end()) {
                candidates.push_back(address);
            }
        }
    }
    // Nodes already known are asked first; the seeds after them, since a seed may have died.
    for (const auto& seed : seeds_) {
        if (std::find(candidates.begin(), candidates.end(), seed) == candidates.end()) candidates.push_back(seed);
    }
    // Set before asking, so an attempt that fails also counts towards the spacing.
    lastRefresh_ = Clock::now();
    for (const auto& address : candidates) {
        if (!ReadMap(address, slots)) continue;
        std::unique_lock lock(mapMutex_);
        slots_ = std::move(slots);
        return;
    }
    throw RedisError("no node of the Redis cluster answers with its slot map");
}

std::vector<RedisCluster::Address> RedisCluster::Masters() {
    MasterOf(0);  // reads the map the first time
    std::shared_lock lock(mapMutex_);
    std::vector<Address> masters;
    for (const auto& address : slots_) {
        if (!address.empty() && std::find(masters.begin(), masters.end(), address) == masters.end())
            masters.push_back(address);
    }
    // Slot order changes as slots move; sorted addresses give a master the same number for as long
    // as the set of masters stays the same, which OnMaster relies on.
    std::sort(masters.begin(), masters.end());
    return masters;
}

template <typename Send>
RedisReply RedisCluster::Routed(int slot, const std::vector<std::string>& words, Send&& sendOn) {
    // The deadline is looked at only after a failure, so a command gets at least one attempt even
    // with a wait of zero.
    const auto deadline = Clock::now() + failoverWait_;
    std::optional<Address> asked;
    int redirects = 0;
    auto pauseAndReread = [&] {
        EventLoop::Pause(RetryPause);
        try {
            // A failed refresh is swallowed because the old map remains and the loop tries again;
            // the deadline, not this error, ends the retries.
            Refresh();
        } catch (const RedisError&) {}
    };
    for (;;) {
        RedisReply reply;
        try {
            const Address address = asked ? *asked : MasterOf(slot);
            RedisPool& pool = PoolFor(address);
            // A node that is still importing a slot accepts its commands only right after ASKING,
            // so the redirected command goes through Asking instead of sendOn.
            reply = asked ? pool.Run([&](RedisConnection& redis) { return redis.Asking(words); }) : sendOn(pool);
        } catch (const RedisRefusal&) {
            // Caught ahead of RedisError so that a refusal reaches the caller at once and is not
            // retried like a lost connection.
            throw;
        } catch (const RedisError&) {
            if (Clock::now() >= deadline) throw;
            // The node named by ASK may be the one that failed, so the next attempt starts again
            // from the map.
            asked.reset();
            pauseAndReread();
            continue;
        }
        if (!reply.IsError()) return reply;
        const bool moved = StartsWith(reply.text, "MOVED ");
        if (moved || StartsWith(reply.text, "ASK ")) {
            if (++redirects > MaxRedirects)
                throw RedisError("the cluster keeps redirecting " + words.front() + ": " + reply.text);
            if (moved) {
                // MOVED is lasting, so the map is corrected and the next turn finds the new master
                // through MasterOf. ASK holds for this command alone, so its address is kept in
                // asked and the map stays as it is.
                Learn(slot, RedirectAddress(reply.text));
                asked.reset();
            } else {
                asked = RedirectAddress(reply.text);
            }
            continue;
        }
        if (ClusterBusy(reply.text) && Clock::now() < deadline) {
            // A slot half-way through a move answers ASK, then TRYAGAIN for a script that
            // creates keys, until the move ends: that is waiting, not a redirect loop.
            redirects = 0;
            asked.reset();
            pauseAndReread();
            continue;
        }
        // Other errors, and a busy cluster after the deadline, go back as a reply; Command and
        // Acknowledged turn them into RedisRefusal.
        return reply;
    }
}

RedisReply RedisCluster::Command(const std::vector<std::string>& words) {
    RedisReply reply = Routed(SlotOf(words), words, [&](RedisPool& pool) { return pool.Multiplexed(words); });
    if (reply.IsError()) throw RedisRefusal("Redis refused " + words.front() + ": " + reply.text);
    return reply;
}

std::pair<RedisReply, long long> RedisCluster::Acknowledged(const std::vector<std::string>& words, int replicas,
                                                            int timeoutMs) {
    if (replicas <= 0) return {Command(words), 0};
    long long acknowledged = 0;
    const std::vector<std::string> wait{"WAIT", std::to_string(replicas), std::to_string(timeoutMs)};
    RedisReply reply = Routed(SlotOf(words), words, [&](RedisPool& pool) {
        auto [written, waited] = pool.WrittenAndWaited(words, wait);
        // Set anew on each attempt, so the count belongs to the last one. A write answered with an
        // error, redirects included, counts as held by no replica. ROLE is asked through the same
        // pool, so it describes the master that took the write.
        acknowledged =
            written.IsError() ? 0 : AcknowledgedReplicas(waited, replicas, [&] { return pool.Multiplexed({"ROLE"}); });
        return written;
    });
    if (reply.IsError()) throw RedisRefusal("Redis refused " + words.front() + ": " + reply.text);
    return {reply, acknowledged};
}

std::unique_ptr<RedisConnection> RedisCluster::Dedicated(const std::string& key) {
    // Uses the map as it stands, without Routed's retries or redirects, since the connection is
    // handed over before any command runs on it.
    const auto split = SplitAddress(MasterOf(RedisSlot::Of(key)));
    if (!split) throw RedisError("the cluster named a node without a usable address");
    return std::make_unique<RedisConnection>(split->first, split->second, timeout_, password_);
}

std::vector<RedisReply> RedisCluster::OnEveryMaster(const std::vector<std::string>& words) {
    std::vector<RedisReply> replies;
    // Masters are asked one after another, and an exception from one of them discards the replies
    // gathered so far.
    for (const auto& address : Masters()) replies.push_back(PoolFor(address).Command(words));
    return replies;
}

RedisReply RedisCluster::OnMaster(std::size_t node, const std::vector<std::string>& words) {
    const auto masters = Masters();
    // The set of masters can shrink between the steps of a scan, so a number that was valid
    // earlier is checked on each call.
    if (node >= masters.size()) throw RedisError("the cluster has no master number " + std::to_string(node));
    return PoolFor(masters[node]).Command(words);
}

}  // namespace board
