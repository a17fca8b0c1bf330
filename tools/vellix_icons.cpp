// vellix_icons: draws the game's icon at the sizes a desktop asks for, at build time, into a
// hicolor icon tree (DIR/<side>x<side>/apps/vellix.png), so the installed icons are the game's
// own art rather than files kept beside the sources.
#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "game/art/WindowIcon.h"

namespace {

constexpr int kSmallestSide = 16;
constexpr int kLargestSide = 1024;

/// The side in pixels given on the command line, or 0 when it is not a whole number in range.
int ParseSide(const std::string& text) {
    int side = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    if (side < kSmallestSide || side > kLargestSide) return 0;
    return side;
}

/// Writes one icon of side × side pixels under root; false (told on stderr) when it fails.
bool WriteIcon(const std::filesystem::path& root, int side) {
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    const std::filesystem::path folder = root / size / "apps";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::cerr << "vellix_icons: cannot make " << folder << ": " << error.message() << "\n";
        return false;
    }
    return vellix::WindowIcon::SavePng((folder / "vellix.png").string(), side);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: vellix_icons DIR SIDE...\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];
    for (int index = 2; index < argc; ++index) {
        const int side = ParseSide(argv[index]);
        if (side == 0) {
            std::cerr << "vellix_icons: not a side of " << kSmallestSide << " to " << kLargestSide
                      << " pixels: " << argv[index] << "\n";
            return 2;
        }
        if (!WriteIcon(root, side)) return 1;
    }
    return 0;
}
