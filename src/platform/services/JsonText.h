#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

/// JSON read from a file or the network, where nothing about the text can be trusted.
class JsonText {
public:
    /// Deepest nesting of arrays and objects taken. The game's own files and the board's
    /// replies need a handful; a text nested thousands deep would make writing it back out or
    /// walking it recurse past the stack.
    static constexpr int kMaxDepth = 64;

    /// The parsed value, or a discarded one (is_discarded()) when text is not JSON or nests
    /// deeper than maxDepth. Never throws.
    static nlohmann::json Parse(std::string_view text, int maxDepth = kMaxDepth);
    /// How deep arrays and objects nest in text (brackets inside strings do not count).
    static int Depth(std::string_view text);
};

}  // namespace platform
