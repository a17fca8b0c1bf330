#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "board/BoardStore.h"
#include "board/RedisSlot.h"
#include "tests/board/BoardTestKit.h"

namespace board::testing {
namespace {

TEST(RedisSlots, HashTagsAndCrcMatchTheCluster) {
    EXPECT_EQ(RedisSlot::Crc16("123456789"), 0x31C3u);  // the CRC's published check value
    struct Case {
        const char* key;
        const char* hashed;
    };
    const Case cases[] = {
        {"board:{classic}:2026-12:scores", "classic"},
        {"player:{0123abcd}", "0123abcd"},
        {"plain", "plain"},
        {"empty{}tag", "empty{}tag"},  // an empty tag hashes the whole key
        {"two{a}{b}", "a"},            // only the first tag counts
        {"nested{{x}}", "{x"},         // up to the first closing brace
        {"open{only", "open{only"},    // no closing brace: the whole key
    };
    std::string why;
    RedisClusterProcess* cluster = SharedCluster(why);
    ASSERT_NE(cluster, nullptr) << why;
    RedisConnection node("127.0.0.1", cluster->Node(0).Port(), std::chrono::seconds(2));
    for (const Case& test : cases) {
        EXPECT_EQ(RedisSlot::HashedPart(test.key), test.hashed) << test.key;
        EXPECT_EQ(RedisSlot::Of(test.key), node.Command({"CLUSTER", "KEYSLOT", test.key}).integer) << test.key;
    }
}

// The cluster's node id of the node at port.
std::string NodeId(int port) {
    RedisConnection redis("127.0.0.1", port, std::chrono::seconds(2));
    return redis.Command({"CLUSTER", "MYID"}).text;
}

using BoardCluster = BoardFixture;

// A board's slot moved to another master while the service runs: first half-way (the keys are
// on the new node, the slot still owned by the old one, which answers ASK), then for good (the
// service's map is stale and every node answers MOVED). The board reads and takes scores
// throughout.
TEST_F(BoardCluster, FollowsASlotMovedToAnotherNode) {
    const Player ann = Register("Ann");
    ASSERT_EQ(Submit(ann, 300).first, 200);
    RedisClusterProcess& cluster = *redis_->Cluster();
    const int slot = RedisSlot::Of(BoardStore::BoardKey("classic", "all"));
    const int from = cluster.MasterOf(slot);
    ASSERT_GE(from, 0);
    int to = -1;
    for (std::size_t i = 0; i < cluster.NodeCount(); ++i) {
        const int master = cluster.MasterOf(RedisSlot::Of("x" + std::to_string(i * 7919)));
        if (master >= 0 && master != from) to = master;
    }
    ASSERT_GE(to, 0);
    const int fromPort = cluster.Node(static_cast<std::size_t>(from)).Port();
    const int toPort = cluster.Node(static_cast<std::size_t>(to)).Port();
    RedisConnection source("127.0.0.1", fromPort, std::chrono::seconds(2));
    RedisConnection target("127.0.0.1", toPort, std::chrono::seconds(2));
    const std::string slotText = std::to_string(slot);
    target.Command({"CLUSTER", "SETSLOT", slotText, "IMPORTING", NodeId(fromPort)});
    source.Command({"CLUSTER", "SETSLOT", slotText, "MIGRATING", NodeId(toPort)});
    const RedisReply keys = source.Command({"CLUSTER", "GETKEYSINSLOT", slotText, "1000"});
    ASSERT_FALSE(keys.items.empty());
    std::vector<std::string> migrate{"MIGRATE", "127.0.0.1", std::to_string(toPort), "", "0", "5000", "KEYS"};
    for (const auto& key : keys.items) migrate.push_back(key.text);
    source.Command(migrate);

    const auto [asked, top] = Get("/v1/boards/classic/top?season=all&n=5");
    ASSERT_EQ(asked, 200);
    EXPECT_EQ(top["entries"][0]["score"], 300);
    // A script that creates keys in a slot on the move is refused (TRYAGAIN) until the move
    // ends; the submission waits for it rather than failing.
    int waitedStatus = 0;
    std::thread waiting([&] {
        httplib::Client http("127.0.0.1", server_->Port());
        http.set_read_timeout(std::chrono::seconds(20));
        const SignedRequest request = Signed(ann, "classic", Score(400, 600));
        const auto result = http.Post(request.path.c_str(), request.headers, request.body, "application/json");
        waitedStatus = result ? result->status : 0;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (std::size_t i = 0; i < cluster.NodeCount(); ++i) {
        RedisConnection node("127.0.0.1", cluster.Node(i).Port(), std::chrono::seconds(2));
        node.Raw({"CLUSTER", "SETSLOT", slotText, "NODE", NodeId(toPort)});  // replicas refuse it; they follow
    }
    waiting.join();
    EXPECT_EQ(waitedStatus, 200);
    EXPECT_EQ(Submit(ann, 500).first, 200);
    const auto [moved, after] = Get("/v1/boards/classic/players/" + ann.id + "?season=all");
    ASSERT_EQ(moved, 200);
    EXPECT_EQ(after["score"], 500);
    EXPECT_EQ(cluster.MasterOf(slot), to);
}

// Under a steady stream of submissions the master holding the board is killed. Its replica
// takes over, the service finds it and answers again, and every score it acknowledged with 200
// before, during and after the kill is on the board: it answers only once a replica holds the
// write.
TEST_F(BoardCluster, AKilledMasterLosesNoAcknowledgedScore) {
    constexpr int players = 8;
    std::vector<Player> registered;
    for (int i = 0; i < players; ++i) registered.push_back(Register("P" + std::to_string(i)));
    RedisClusterProcess& cluster = *redis_->Cluster();
    const int victim = cluster.MasterOf(RedisSlot::Of(BoardStore::BoardKey("classic", "all")));
    ASSERT_GE(victim, 0);

    std::mutex mutex;
    std::map<std::string, long long> acknowledged;  // player id → highest score answered 200
    std::atomic<int> answeredAfterKill{0};
    std::atomic<bool> killed{false};
    std::atomic<bool> stop{false};
    std::vector<std::thread> senders;
    for (int i = 0; i < players; ++i) {
        senders.emplace_back([&, i] {
            httplib::Client http("127.0.0.1", server_->Port());
            http.set_read_timeout(std::chrono::seconds(20));
            const Player& player = registered[static_cast<std::size_t>(i)];
            for (long long score = 1; !stop.load(); ++score) {
                const SignedRequest request = Signed(player, "classic", Score(score, 600, "P" + std::to_string(i)));
                const auto result = http.Post(request.path.c_str(), request.headers, request.body, "application/json");
                if (!result || result->status != 200) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    continue;
                }
                std::lock_guard lock(mutex);
                acknowledged[player.id] = std::max(acknowledged[player.id], score);
                if (killed.load()) answeredAfterKill.fetch_add(1);
            }
        });
    }
    const bool flowing = Eventually([&] {
        std::lock_guard lock(mutex);
        return acknowledged.size() == players;
    });
    if (flowing) {
        cluster.Node(static_cast<std::size_t>(victim)).Kill();
        killed = true;
    }
    // The replica is elected about two node timeouts later; the service must find it.
    const bool recovered =
        flowing && Eventually([&] { return answeredAfterKill.load() >= 4 * players; }, std::chrono::seconds(30));
    stop = true;
    for (auto& sender : senders) sender.join();
    ASSERT_TRUE(flowing) << "the submissions did not get through before the kill";
    EXPECT_TRUE(recovered) << "the service did not answer again after the failover";
    EXPECT_NE(cluster.MasterOf(RedisSlot::Of(BoardStore::BoardKey("classic", "all"))), victim);

    BoardStore& store = server_->Store();
    for (const Player& player : registered) {
        const auto standing = store.StandingOf("classic", "all", player.id, 0);
        ASSERT_TRUE(standing.has_value()) << player.id;
        EXPECT_GE(standing->self.score, acknowledged[player.id]) << "an acknowledged score was lost";
    }

    // The old master comes back as a replica, so that the next test has a whole cluster again.
    std::string why;
    ASSERT_TRUE(cluster.Node(static_cast<std::size_t>(victim)).Start(why)) << why;
    ASSERT_TRUE(cluster.WaitHealthy(std::chrono::seconds(30), why)) << why;
}

}  // namespace
}  // namespace board::testing
