#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/RedisConnection.h"

namespace board {

/// How the board talks to Redis, whether one node (RedisPool) or a cluster (RedisCluster).
/// Commands go where their key lives: the key is the first argument of a command, or the first
/// key of EVAL/EVALSHA; a command without a key may go to any node. Every call may run on any
/// request thread (or loop fiber) at once.
class RedisClient {
public:
    virtual ~RedisClient() = default;

    /// Runs one command. Throws RedisError when Redis cannot be reached and RedisRefusal for an
    /// error reply.
    virtual RedisReply Command(const std::vector<std::string>& words) = 0;
    /// Runs a write and, in the same round trip, waits up to timeoutMs until at least replicas
    /// replicas hold it (WAIT). The reply and how many replicas acknowledged, counted as replicas
    /// when every replica the master has left took it (a master whose replica has just taken
    /// over from it has none: refusing then would stop the board until an operator adds one).
    /// With replicas 0 it is Command. Throws like Command.
    virtual std::pair<RedisReply, long long> Acknowledged(const std::vector<std::string>& words, int replicas,
                                                          int timeoutMs) = 0;
    /// Runs a keyless command on every master node (one for a single node); the replies in node
    /// order. For operations over the whole data set: SCAN, FLUSHALL, INFO.
    virtual std::vector<RedisReply> OnEveryMaster(const std::vector<std::string>& words) = 0;
    /// Runs a keyless command on one master, numbered as OnEveryMaster orders them: the cursor
    /// steps of a SCAN must stay on one node.
    virtual RedisReply OnMaster(std::size_t node, const std::vector<std::string>& words) = 0;
    /// A new connection of its own to the node holding key (its master on a cluster), for a
    /// blocking command such as XREADGROUP with BLOCK, which would hold a pooled connection for
    /// its whole wait. Throws RedisError when it cannot connect.
    virtual std::unique_ptr<RedisConnection> Dedicated(const std::string& key) = 0;
};

}  // namespace board
