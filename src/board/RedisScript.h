#pragma once

#include <optional>
#include <string>
#include <vector>

namespace board {

/// A Lua script of the board, called by its SHA-1 (EVALSHA) so that its text crosses the wire
/// only when a node does not know it yet. Every script made is remembered by hash, so a client
/// that meets NOSCRIPT (a node restarted, a replica promoted, a node never used before) can send
/// the full text once with EVAL, which also loads it on that node.
class RedisScript {
public:
    explicit RedisScript(std::string text);

    const std::string& Text() const { return text_; }
    /// Lower-case hex SHA-1 of the text, as Redis names scripts.
    const std::string& Sha() const { return sha_; }
    /// The words of EVALSHA for keys and arguments.
    std::vector<std::string> Call(const std::vector<std::string>& keys,
                                  const std::vector<std::string>& arguments) const;

    /// The same command as EVAL with the full text, for an EVALSHA of a known script; nothing
    /// when words is not such a call.
    static std::optional<std::vector<std::string>> AsEval(const std::vector<std::string>& words);
    /// Whether an error reply says that the node lacks the script.
    static bool IsNoScript(const std::string& error) { return error.rfind("NOSCRIPT", 0) == 0; }

private:
    std::string text_;
    std::string sha_;
};

}  // namespace board
