#include "platform/render/Sprite.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform {
namespace {

std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

}  // namespace

Sprite::Sprite(std::string name, Image32 image, float pixelsPerUnit, Vec2 pivot)
    : name_(std::move(name)),
      image_(std::move(image)),
      // A non-positive or non-finite scale would make every world size infinite.
      pixelsPerUnit_(std::isfinite(pixelsPerUnit) && pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f),
      pivot_(pivot),
      serial_(NextSerial()) {
    const std::size_t expected = static_cast<std::size_t>(std::max(image_.width, 0)) *
                                 static_cast<std::size_t>(std::max(image_.height, 0));
    // Reading pixels the image does not have would run past the buffer.
    if (image_.pixels.size() != expected) image_.pixels.resize(expected, 0u);
}

Vec2 Sprite::WorldSize() const {
    return {static_cast<float>(image_.width) / pixelsPerUnit_, static_cast<float>(image_.height) / pixelsPerUnit_};
}

}  // namespace platform
