#include "platform/render/internal/SpriteResampler.h"

#include "platform/render/internal/BandWorkers.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"

namespace platform {
namespace {

/// Images smaller than this (pixels) are made on the calling thread; larger ones in pieces of rows.
constexpr int kPixelsWorthSharing = 64 * 64;
constexpr int kRowsPerPiece = 16;

/// A pixel with its colour multiplied by its alpha, channels 0..255: filtering in this form
/// keeps transparent pixels from darkening the edges.
struct Premultiplied {
    float r = 0, g = 0, b = 0, a = 0;
};

Premultiplied Fetch(const Image32& image, int x, int y) {
    if (image.width <= 0 || image.height <= 0) return {};
    // Edge texels repeat outward: the rectangle's own edge is cut by coverage, not by the filter.
    x = std::clamp(x, 0, image.width - 1);
    y = std::clamp(y, 0, image.height - 1);
    const std::uint32_t pixel =
        image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)];
    const float a = static_cast<float>(pixel >> 24);
    const float scale = a / 255.0f;
    return {static_cast<float>((pixel >> 16) & 0xff) * scale, static_cast<float>((pixel >> 8) & 0xff) * scale,
            static_cast<float>(pixel & 0xff) * scale, a};
}

std::uint32_t Pack(const Premultiplied& p) {
    if (p.a <= 0.5f) return 0u;
    const float unscale = 255.0f / p.a;
    const auto channel = [](float value) {
        return static_cast<std::uint32_t>(std::lround(Clamp(value, 0.0f, 255.0f)));
    };
    return channel(p.a) << 24 | channel(p.r * unscale) << 16 | channel(p.g * unscale) << 8 | channel(p.b * unscale);
}

/// Bilinear sample at image coordinates (pixel centres at +0.5).
Premultiplied Sample(const Image32& image, float x, float y) {
    const float fx = x - 0.5f;
    const float fy = y - 0.5f;
    const float floorX = std::floor(fx);
    const float floorY = std::floor(fy);
    const int x0 = static_cast<int>(floorX);
    const int y0 = static_cast<int>(floorY);
    const float tx = fx - floorX;
    const float ty = fy - floorY;
    const Premultiplied p00 = Fetch(image, x0, y0), p10 = Fetch(image, x0 + 1, y0);
    const Premultiplied p01 = Fetch(image, x0, y0 + 1), p11 = Fetch(image, x0 + 1, y0 + 1);
    const float w00 = (1 - tx) * (1 - ty), w10 = tx * (1 - ty), w01 = (1 - tx) * ty, w11 = tx * ty;
    return {
        p00.r * w00 + p10.r * w10 + p01.r * w01 + p11.r * w11, p00.g * w00 + p10.g * w10 + p01.g * w01 + p11.g * w11,
        p00.b * w00 + p10.b * w10 + p01.b * w01 + p11.b * w11, p00.a * w00 + p10.a * w10 + p01.a * w01 + p11.a * w11};
}

/// The reduction whose size is closest above the drawn size (never below, so no detail is
/// skipped by the bilinear filter's four taps).
const Image32& LevelFor(const Sprite& sprite, int width, int height) {
    const Image32* chosen = &sprite.Pixels();
    for (const Image32& level : SpriteResampler::Reductions(sprite)) {
        if (level.width < width || level.height < height) break;
        chosen = &level;
    }
    return *chosen;
}

bool InsideFill(const SpriteLook& look, float u, float v) {
    const float amount = static_cast<float>(look.fillStep) / static_cast<float>(SpriteLook::kFillSteps);
    switch (look.fill) {
        case FillMethod::None: return true;
        case FillMethod::Horizontal: return u <= amount;
        case FillMethod::Radial360: {
            // Clockwise from the top, about the centre of the rectangle.
            float degrees = std::atan2(u - 0.5f, v - 0.5f) * 180.0f / kPi;
            if (degrees < 0.0f) degrees += 360.0f;
            return degrees <= amount * 360.0f;
        }
    }
    return true;
}

}  // namespace

Image32 SpriteResampler::Halve(const Image32& image) {
    Image32 half;
    half.width = std::max(1, (image.width + 1) / 2);
    half.height = std::max(1, (image.height + 1) / 2);
    half.pixels.resize(static_cast<std::size_t>(half.width) * static_cast<std::size_t>(half.height));
    for (int y = 0; y < half.height; ++y) {
        for (int x = 0; x < half.width; ++x) {
            Premultiplied sum;
            int count = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const int sx = x * 2 + dx;
                    const int sy = y * 2 + dy;
                    if (sx >= image.width || sy >= image.height) continue;
                    const Premultiplied p = Fetch(image, sx, sy);
                    sum = {sum.r + p.r, sum.g + p.g, sum.b + p.b, sum.a + p.a};
                    ++count;
                }
            }
            const float share = 1.0f / static_cast<float>(std::max(count, 1));
            half.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(half.width) +
                        static_cast<std::size_t>(x)] =
                Pack({sum.r * share, sum.g * share, sum.b * share, sum.a * share});
        }
    }
    return half;
}

const std::vector<Image32>& SpriteResampler::Reductions(const Sprite& sprite) {
    if (auto* made = static_cast<std::vector<Image32>*>(sprite.NativeTexture())) return *made;
    auto levels = std::make_shared<std::vector<Image32>>();
    const Image32* previous = &sprite.Pixels();
    while (previous->width > 4 && previous->height > 4) {
        levels->push_back(Halve(*previous));
        previous = &levels->back();
    }
    sprite.SetNativeTexture(levels);
    return *levels;
}

namespace {

/// Where the pixels of the image made for a look lie in the sprite's own rectangle.
struct PixelFrame {
    explicit PixelFrame(const SpriteLook& look)
        : width(static_cast<float>(std::max(look.width, 1))), height(static_cast<float>(std::max(look.height, 1))) {
        const float radians = look.turnSteps > 0
                                  ? 2.0f * kPi * static_cast<float>(look.turnStep) / static_cast<float>(look.turnSteps)
                                  : 0.0f;
        cosine = look.turnStep == 0 ? 1.0f : std::cos(radians);
        sine = look.turnStep == 0 ? 0.0f : std::sin(radians);
        if (look.turnStep == 0) {
            outWidth = look.width;
            outHeight = look.height;
        } else {
            // The box around the turned rectangle, with a pixel to spare on each side for the
            // filtered edge.
            outWidth = static_cast<int>(std::ceil(std::fabs(width * cosine) + std::fabs(height * sine))) + 2;
            outHeight = static_cast<int>(std::ceil(std::fabs(width * sine) + std::fabs(height * cosine))) + 2;
        }
        centreX = static_cast<float>(outWidth) * 0.5f;
        centreY = static_cast<float>(outHeight) * 0.5f;
    }

    /// Pixel (x, y): how much of it the rectangle covers (its edges stay crisp upright and smooth
    /// when turned), and where its centre lies in the rectangle (u 0 at the left edge, 1 at the
    /// right; v 0 at the bottom, 1 at the top).
    float Coverage(int x, int y, float& u, float& v) const {
        // Offset from the centre with y up, turned back into the sprite's own frame.
        const float dx = static_cast<float>(x) + 0.5f - centreX;
        const float dy = centreY - (static_cast<float>(y) + 0.5f);
        const float localX = dx * cosine + dy * sine;
        const float localY = -dx * sine + dy * cosine;
        const float coverage =
            Clamp01(width * 0.5f - std::fabs(localX) + 0.5f) * Clamp01(height * 0.5f - std::fabs(localY) + 0.5f);
        u = localX / width + 0.5f;
        v = localY / height + 0.5f;
        return coverage;
    }

    float width, height, cosine, sine, centreX, centreY;
    int outWidth = 0, outHeight = 0;
};

}  // namespace

Image32 SpriteResampler::Render(const Sprite& sprite, const SpriteLook& look) {
    const PixelFrame frame(look);
    Image32 out;
    out.width = frame.outWidth;
    out.height = frame.outHeight;
    out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0u);

    const Image32& level = LevelFor(sprite, look.width, look.height);
    if (level.width <= 0 || level.height <= 0) return out;
    const float tintA = static_cast<float>(look.tint >> 24) / 255.0f;
    const float tintR = static_cast<float>((look.tint >> 16) & 0xff) / 255.0f;
    const float tintG = static_cast<float>((look.tint >> 8) & 0xff) / 255.0f;
    const float tintB = static_cast<float>(look.tint & 0xff) / 255.0f;

    // Rows are independent: a large image (a button growing on screen is made anew each frame)
    // is shared out among the band workers, a small one made at once.
    const auto renderRows = [&](int firstRow, int lastRow) {
        for (int y = firstRow; y < lastRow; ++y) {
            for (int x = 0; x < out.width; ++x) {
                float u = 0.0f;
                float v = 0.0f;
                const float coverage = frame.Coverage(x, y, u, v);
                if (coverage <= 0.0f) continue;
                if (!InsideFill(look, u, v)) continue;
                const float sourceU = look.flipX ? 1.0f - u : u;
                const float sourceV = look.flipY ? 1.0f - v : v;
                Premultiplied p = Sample(level, sourceU * static_cast<float>(level.width),
                                         (1.0f - sourceV) * static_cast<float>(level.height));
                const float alpha = tintA * coverage;
                p = {p.r * tintR * alpha, p.g * tintG * alpha, p.b * tintB * alpha, p.a * alpha};
                out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                           static_cast<std::size_t>(x)] = Pack(p);
            }
        }
    };
    if (out.width * out.height < kPixelsWorthSharing) {
        renderRows(0, out.height);
        return out;
    }
    const int pieces = (out.height + kRowsPerPiece - 1) / kRowsPerPiece;
    BandWorkers::Shared().Run(pieces, [&](int piece) {
        renderRows(piece * kRowsPerPiece, std::min(out.height, (piece + 1) * kRowsPerPiece));
    });
    return out;
}

std::vector<std::uint16_t> SpriteResampler::FillSteps(const SpriteLook& look) {
    const PixelFrame frame(look);
    std::vector<std::uint16_t> steps(
        static_cast<std::size_t>(frame.outWidth) * static_cast<std::size_t>(frame.outHeight), kNeverFilled);
    SpriteLook probe = look;
    for (int y = 0; y < frame.outHeight; ++y) {
        for (int x = 0; x < frame.outWidth; ++x) {
            float u = 0.0f;
            float v = 0.0f;
            if (frame.Coverage(x, y, u, v) <= 0.0f) continue;
            // Whether a pixel shows grows with the fill amount: the least step that shows it.
            int low = 0;
            int high = SpriteLook::kFillSteps + 1;
            while (low < high) {
                probe.fillStep = (low + high) / 2;
                if (InsideFill(probe, u, v)) high = probe.fillStep;
                else low = probe.fillStep + 1;
            }
            steps[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.outWidth) +
                  static_cast<std::size_t>(x)] = static_cast<std::uint16_t>(low);
        }
    }
    return steps;
}

Image32 SpriteResampler::Filled(const Image32& whole, const std::vector<std::uint16_t>& steps, int fillStep) {
    Image32 out = whole;
    for (std::size_t i = 0; i < out.pixels.size() && i < steps.size(); ++i) {
        if (steps[i] > fillStep) out.pixels[i] = 0u;
    }
    return out;
}

}  // namespace platform
