/*
 * Names scripts by their hash and keeps a process-wide registry from hash to text. The constructor
 * fills the registry, Call builds the short command from the hash, and AsEval looks the hash up
 * again to build the long one.
 */
#include "board/RedisScript.h"

#include <openssl/sha.h>

#include <map>
#include <mutex>

namespace board {
namespace {

std::string Sha1Hex(const std::string& text) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    static constexpr char Hex[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : digest) {
        // High half first: byte 0xa9 gives 'a', then '9'.
        hex.push_back(Hex[byte >> 4]);
        hex.push_back(Hex[byte & 0x0f]);
    }
    return hex;
}

// Every script made in this process, by hash. Scripts are made once, at start-up or on first
// use, so the registry only grows by a handful of entries.
std::map<std::string, std::string>& Known(std::unique_lock<std::mutex>& lock) {
    // The caller's lock guards the returned reference, so it must be held for as long as the map
    // is used.
    static std::mutex mutex;
    static std::map<std::string, std::string> scripts;
    lock = std::unique_lock(mutex);
    return scripts;
}

}  // namespace

// text_ is declared before sha_, so it is already filled when it is hashed.
RedisScript::RedisScript(std::string text) : text_(std::move(text)), sha_(Sha1Hex(text_)) {
    std::unique_lock<std::mutex> lock;
    Known(lock).emplace(sha_, text_);
}

std::vector<std::string> RedisScript::Call(const std::vector<std::string>& keys,
                                           const std::vector<std::string>& arguments) const {
    std::vector<std::string> words{"EVALSHA", sha_, std::to_string(keys.size())};
    words.insert(words.end(), keys.begin(), keys.end());
    words.insert(words.end(), arguments.begin(), arguments.end());
    return words;
}

std::optional<std::vector<std::string>> RedisScript::AsEval(const std::vector<std::string>& words) {
    if (words.size() < 3 || words[0] != "EVALSHA") return std::nullopt;
    std::unique_lock<std::mutex> lock;
    const auto& known = Known(lock);
    const auto found = known.find(words[1]);
    if (found == known.end()) return std::nullopt;
    // Only the first two words differ: EVALSHA, hash, 1, k becomes EVAL, text, 1, k.
    std::vector<std::string> eval = words;
    eval[0] = "EVAL";
    eval[1] = found->second;
    return eval;
}

}  // namespace board
