/*
 * Holds a picture whose pixels are either given at once or painted on the first Pixels call. Both
 * ways go through the same once flag in the shared Picture, so copies of a sprite paint at most
 * once between them. Fit then forces the result to the size declared at construction.
 */
#include "platform/render/Sprite.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform {
namespace {

std::uint64_t NextSerial() {
    // Atomic, so sprites made on different threads still get different numbers; the first is 1.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

}  // namespace

namespace {

// A non-positive or non-finite scale would make every world size infinite.
float CheckedScale(float pixelsPerUnit) {
    return std::isfinite(pixelsPerUnit) && pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
}

}  // namespace

Sprite::Sprite(std::string name, Image32 image, float pixelsPerUnit, Vec2 pivot)
    : name_(std::move(name)),
      width_(std::max(image.width, 0)),
      height_(std::max(image.height, 0)),
      picture_(std::make_shared<Picture>()),
      pixelsPerUnit_(CheckedScale(pixelsPerUnit)),
      pivot_(pivot),
      serial_(NextSerial()) {
    // Using up the flag here makes Pixels return this image without looking for a drawing.
    std::call_once(picture_->drawn, [this, &image] {
        Fit(image);
        picture_->image = std::move(image);
    });
}

Sprite::Sprite(std::string name, int width, int height, Drawing draw, float pixelsPerUnit, Vec2 pivot)
    : name_(std::move(name)),
      width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      picture_(std::make_shared<Picture>()),
      pixelsPerUnit_(CheckedScale(pixelsPerUnit)),
      pivot_(pivot),
      serial_(NextSerial()) {
    picture_->draw = std::move(draw);
}

const Image32& Sprite::Pixels() const {
    // Other threads wait here until the painting ends. If the drawing throws, the flag stays unset
    // and the next call tries again. The drawing must not ask this same sprite for its pixels.
    std::call_once(picture_->drawn, [this] {
        Image32 image = picture_->draw ? picture_->draw() : Image32{};
        Fit(image);
        picture_->image = std::move(image);
    });
    return picture_->image;
}

void Sprite::Fit(Image32& image) const {
    // Reading pixels the image does not have would run past the buffer.
    image.width = width_;
    image.height = height_;
    const std::size_t expected = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    // Added pixels are 0, fully transparent.
    if (image.pixels.size() != expected) image.pixels.resize(expected, 0u);
}

Vec2 Sprite::WorldSize() const {
    return {static_cast<float>(width_) / pixelsPerUnit_, static_cast<float>(height_) / pixelsPerUnit_};
}

}  // namespace platform
