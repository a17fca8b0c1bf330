#include "platform/render/SurfaceRasterizer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Math.h"
#include "platform/render/TextCache.h"
#include "platform/render/internal/BandWorkers.h"

namespace platform {
namespace {

/// Rows a band holds: 30 rows of a 540-pixel screen are about 65 KB, well inside a core's
/// second-level cache; a 960-row screen makes 32 bands to share out.
constexpr int kBandRows = 30;
constexpr float kFixed = 65536.0f;
/// Below this many queued shapes, covering fewer pixels than this, the bands are drawn on the
/// calling thread alone (a few large panels over the screen are worth sharing out).
constexpr std::size_t kShapesWorthSharing = 512;
constexpr std::size_t kCoverageWorthSharing = 128 * 128;

/// The smallest integer not below value, for values well inside the int range (the callers
/// clamp first); std::ceil would be a library call on the baseline instruction set.
inline int Ceiling(float value) {
    const int truncated = static_cast<int>(value);
    return truncated + (value > static_cast<float>(truncated) ? 1 : 0);
}

/// Pixel-centre range [first, last) for centres c with low <= c < high, kept inside [min, max).
inline void CentreRange(float low, float high, int min, int max, int& first, int& last) {
    const float lowClamped = std::max(low, static_cast<float>(min) - 1.0f);
    const float highClamped = std::min(high, static_cast<float>(max) + 1.0f);
    first = std::max(min, Ceiling(lowClamped - 0.5f));
    last = std::min(max, Ceiling(highClamped - 0.5f));
}

/// Blends colour (0x00RRGGBB) over pixel by alpha in 0..256, as SDL's blend mode does: colour
/// channels mix by alpha, the pixel's alpha gains alpha of what is left.
inline std::uint32_t BlendPixel(std::uint32_t pixel, std::uint32_t color, std::uint32_t alpha) {
    const std::uint32_t keep = 256 - alpha;
    const std::uint32_t redBlue = ((color & 0x00ff00ffu) * alpha + (pixel & 0x00ff00ffu) * keep) >> 8;
    const std::uint32_t green = ((color & 0x0000ff00u) * alpha + (pixel & 0x0000ff00u) * keep) >> 8;
    const std::uint32_t outAlpha = (255 * alpha + (pixel >> 24) * keep) >> 8;
    return outAlpha << 24 | (redBlue & 0x00ff00ffu) | (green & 0x0000ff00u);
}

/// BlendPixel of one colour and alpha over count pixels in a row.
inline void BlendSpan(std::uint32_t* pixel, int count, std::uint32_t color, std::uint32_t alpha) {
    const std::uint32_t keep = 256 - alpha;
    const std::uint32_t redBlue = (color & 0x00ff00ffu) * alpha;
    const std::uint32_t green = (color & 0x0000ff00u) * alpha;
    const std::uint32_t opaque = 255 * alpha;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t under = pixel[i];
        const std::uint32_t outRedBlue = (redBlue + (under & 0x00ff00ffu) * keep) >> 8;
        const std::uint32_t outGreen = (green + (under & 0x0000ff00u) * keep) >> 8;
        const std::uint32_t outAlpha = (opaque + (under >> 24) * keep) >> 8;
        pixel[i] = outAlpha << 24 | (outRedBlue & 0x00ff00ffu) | (outGreen & 0x0000ff00u);
    }
}

std::uint32_t Byte(float value) { return static_cast<std::uint32_t>(Clamp(value, 0.0f, 255.0f) + 0.5f); }

}  // namespace

/// What one queue holds: shapes in the order they came, and for each band the shapes of this queue
/// that reach into it.
struct SurfaceRasterizer::Queue {
    std::vector<Polygon> polygons;
    std::vector<Disc> discs;
    std::vector<Copy> copies;
    std::vector<std::uint32_t> clears;  // pixel values
    std::vector<Queued> queued;
    std::vector<std::vector<std::uint32_t>> bands;
    std::size_t pixels = 0;  // about how many pixels the queued shapes cover

    void Reset(int bandCount) {
        polygons.clear();
        discs.clear();
        copies.clear();
        clears.clear();
        queued.clear();
        if (bands.size() < static_cast<std::size_t>(bandCount)) bands.resize(static_cast<std::size_t>(bandCount));
        for (std::vector<std::uint32_t>& band : bands) band.clear();
        pixels = 0;
    }
};

SurfaceRasterizer::SurfaceRasterizer() = default;

SurfaceRasterizer::~SurfaceRasterizer() = default;

void SurfaceRasterizer::Begin(SDL_Surface& surface, Vec2 offset, PixelBox clip) {
    surface_ = &surface;
    offset_ = offset;
    const int x0 = std::max(clip.x, 0);
    const int y0 = std::max(clip.y, 0);
    const int x1 = std::min(clip.x + clip.width, surface.w);
    const int y1 = std::min(clip.y + clip.height, surface.h);
    clip_ = {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
    bandCount_ = (clip_.height + kBandRows - 1) / kBandRows;
    used_ = 0;
    ownIsLast_ = false;
}

bool SurfaceRasterizer::CanDrawOn(const SDL_Surface& surface) {
    // A window's framebuffer is often RGB888: the same layout with its top byte unused.
    const bool layout = surface.format && (surface.format->format == SDL_PIXELFORMAT_ARGB8888 ||
                                           surface.format->format == SDL_PIXELFORMAT_RGB888);
    return layout && surface.pixels;
}

std::uint32_t* SurfaceRasterizer::Row(int y) const {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface_->pixels) +
                                            static_cast<std::ptrdiff_t>(y) * surface_->pitch);
}

SurfaceRasterizer::Queue& SurfaceRasterizer::NextQueue() {
    if (used_ == queues_.size()) queues_.push_back(std::make_unique<Queue>());
    Queue& queue = *queues_[used_++];
    queue.Reset(bandCount_);
    return queue;
}

SurfaceRasterizer::Shapes SurfaceRasterizer::Own() {
    if (!ownIsLast_) {
        NextQueue();
        ownIsLast_ = true;
    }
    return Shapes(*this, *queues_[used_ - 1]);
}

void SurfaceRasterizer::QueueInParts(int parts, const std::function<void(int, Shapes&)>& fill) {
    if (!surface_ || parts <= 0) return;
    const std::size_t first = used_;
    for (int part = 0; part < parts; ++part) NextQueue();
    ownIsLast_ = false;
    BandWorkers::Shared().Run(parts, [this, first, &fill](int part) {
        Shapes shapes(*this, *queues_[first + static_cast<std::size_t>(part)]);
        fill(part, shapes);
    });
}

void SurfaceRasterizer::Shapes::List(Kind kind, std::uint32_t index, int firstRow, int lastRow, float columns) {
    const PixelBox& clip = owner_.clip_;
    const float widest = static_cast<float>(std::max(clip.width, 1));
    const float width = columns >= 1.0f ? std::min(columns, widest) : (columns < 1.0f ? 1.0f : widest);  // NaN: widest
    queue_.pixels += static_cast<std::size_t>(lastRow - firstRow) * static_cast<std::size_t>(width);
    // Each band lists the shapes that reach into it, in the order they came.
    const auto shape = static_cast<std::uint32_t>(queue_.queued.size());
    queue_.queued.push_back({kind, index, firstRow, lastRow});
    const int firstBand = (firstRow - clip.y) / kBandRows;
    const int lastBand = (lastRow - 1 - clip.y) / kBandRows;
    for (int band = firstBand; band <= lastBand; ++band) queue_.bands[static_cast<std::size_t>(band)].push_back(shape);
}

void SurfaceRasterizer::Shapes::FillTriangle(const ColorVertex& a, const ColorVertex& b, const ColorVertex& c) {
    const Vec2 offset = owner_.offset_;
    const Vec2 corners[3] = {a.position + offset, b.position + offset, c.position + offset};
    const Rgba colors[3] = {a.color, b.color, c.color};
    FillPolygon(corners, 3, colors);
}

void SurfaceRasterizer::Shapes::FillQuad(const ColorVertex& a, const ColorVertex& b, const ColorVertex& c,
                                         const ColorVertex& d) {
    const Vec2 offset = owner_.offset_;
    const Vec2 corners[4] = {a.position + offset, b.position + offset, c.position + offset, d.position + offset};
    const Rgba colors[4] = {a.color, b.color, c.color, d.color};
    FillPolygon(corners, 4, colors);
}

void SurfaceRasterizer::Shapes::FillPolygon(const Vec2* corners, int count, const Rgba* colors) {
    float low = corners[0].y;
    float high = corners[0].y;
    float left = corners[0].x;
    float right = corners[0].x;
    for (int i = 1; i < count; ++i) {
        low = std::min(low, corners[i].y);
        high = std::max(high, corners[i].y);
        left = std::min(left, corners[i].x);
        right = std::max(right, corners[i].x);
    }
    if (!std::isfinite(low) || !std::isfinite(high)) return;
    const PixelBox& clip = owner_.clip_;
    int firstRow = 0;
    int lastRow = 0;
    CentreRange(low, high, clip.y, clip.y + clip.height, firstRow, lastRow);
    if (firstRow >= lastRow) return;
    Polygon polygon;
    polygon.count = count;
    for (int i = 0; i < count; ++i) {
        polygon.corners[i] = corners[i];
        polygon.colors[i] = colors[i];
    }
    queue_.polygons.push_back(polygon);
    List(Kind::Convex, static_cast<std::uint32_t>(queue_.polygons.size() - 1), firstRow, lastRow, right - left + 1.0f);
}

void SurfaceRasterizer::Shapes::FillDisc(Vec2 centre, float radius, Rgba color) {
    if (!(radius > 0.0f) || !std::isfinite(radius) || !std::isfinite(centre.x) || !std::isfinite(centre.y)) return;
    centre += owner_.offset_;
    // A dot under a pixel across is one pixel, as faint as the share of it the dot would cover.
    const bool tiny = radius < 0.7f;
    const float alpha = tiny ? Clamp01(color.a * kPi * radius * radius) : Clamp01(color.a);
    if (alpha <= 0.0f) return;
    const PixelBox& clip = owner_.clip_;
    int firstRow = 0;
    int lastRow = 0;
    if (tiny) {
        const float row = std::floor(Clamp(centre.y, -2.0f, 1e7f));
        CentreRange(row + 0.5f, row + 1.0f, clip.y, clip.y + clip.height, firstRow, lastRow);
    } else {
        CentreRange(centre.y - radius - 0.5f, centre.y + radius + 0.5f, clip.y, clip.y + clip.height, firstRow,
                    lastRow);
    }
    if (firstRow >= lastRow) return;
    queue_.discs.push_back({centre, tiny ? 0.0f : radius,
                            Byte(color.r * 255.0f) << 16 | Byte(color.g * 255.0f) << 8 | Byte(color.b * 255.0f),
                            alpha});
    List(Kind::Disc, static_cast<std::uint32_t>(queue_.discs.size() - 1), firstRow, lastRow, 2.0f * radius + 2.0f);
}

void SurfaceRasterizer::Shapes::Blit(const Image32& image, int x, int y) { QueueCopy(image, x, y, false, 0); }

void SurfaceRasterizer::Shapes::BlitTinted(const Image32& white, int x, int y, std::uint32_t color) {
    if ((color >> 24) == 0) return;
    QueueCopy(white, x, y, true, color);
}

void SurfaceRasterizer::Shapes::QueueCopy(const Image32& image, int x, int y, bool tinted, std::uint32_t color) {
    const Copy copy{&image, x + static_cast<int>(owner_.offset_.x), y + static_cast<int>(owner_.offset_.y), tinted,
                    color};
    const PixelBox& clip = owner_.clip_;
    const int firstRow = std::max(copy.y, clip.y);
    const int lastRow = std::min(copy.y + image.height, clip.y + clip.height);
    if (firstRow >= lastRow || copy.x >= clip.x + clip.width || copy.x + image.width <= clip.x) return;
    queue_.copies.push_back(copy);
    List(Kind::Copy, static_cast<std::uint32_t>(queue_.copies.size() - 1), firstRow, lastRow,
         static_cast<float>(image.width));
}

void SurfaceRasterizer::Shapes::Clear(Rgba color) {
    const PixelBox& clip = owner_.clip_;
    if (clip.width <= 0 || clip.height <= 0) return;
    queue_.clears.push_back(SDL_MapRGBA(owner_.surface_->format, ChannelToByte(color.r), ChannelToByte(color.g),
                                        ChannelToByte(color.b), 255));
    List(Kind::Clear, static_cast<std::uint32_t>(queue_.clears.size() - 1), clip.y, clip.y + clip.height,
         static_cast<float>(clip.width));
}

void SurfaceRasterizer::Finish() {
    if (!surface_) return;
    // Bands hold disjoint rows, so they can be drawn side by side; a handful of shapes is not
    // worth waking the workers for.
    std::size_t shapes = 0;
    std::size_t pixels = 0;
    for (std::size_t queue = 0; queue < used_; ++queue) {
        shapes += queues_[queue]->queued.size();
        pixels += queues_[queue]->pixels;
    }
    if (shapes >= kShapesWorthSharing || pixels >= kCoverageWorthSharing) {
        BandWorkers::Shared().Run(bandCount_, [this](int band) { DrawBand(band); });
    } else {
        for (int band = 0; band < bandCount_; ++band) DrawBand(band);
    }
    used_ = 0;
    ownIsLast_ = false;
}

void SurfaceRasterizer::DrawBand(int band) const {
    const int bandFirst = clip_.y + band * kBandRows;
    const int bandLast = std::min(bandFirst + kBandRows, clip_.y + clip_.height);
    for (std::size_t at = 0; at < used_; ++at) {
        const Queue& queue = *queues_[at];
        for (const std::uint32_t index : queue.bands[static_cast<std::size_t>(band)]) {
            const Queued& shape = queue.queued[index];
            const int first = std::max(shape.firstRow, bandFirst);
            const int last = std::min(shape.lastRow, bandLast);
            switch (shape.kind) {
                case Kind::Convex: DrawRows(queue.polygons[shape.index], first, last); break;
                case Kind::Disc: DrawRows(queue.discs[shape.index], first, last); break;
                case Kind::Copy:
                    if (queue.copies[shape.index].tinted) DrawTintedRows(queue.copies[shape.index], first, last);
                    else DrawRows(queue.copies[shape.index], first, last);
                    break;
                case Kind::Clear: ClearRows(queue.clears[shape.index], first, last); break;
            }
        }
    }
}

bool SurfaceRasterizer::Prepare(const Polygon& polygon, Setup& setup) {
    const Vec2* corners = polygon.corners;
    const int count = polygon.count;
    const Vec2 p0 = corners[0], p1 = corners[1], p2 = corners[2];
    // Signed area of the first three corners: its sign is the outline's direction.
    const float area = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
    if (!std::isfinite(area) || std::fabs(area) < 1e-6f) return false;
    const bool reversed = area < 0.0f;

    // The colour plane through the first three corners.
    const float inverseArea = 1.0f / area;
    const auto plane = [&](float v0, float v1, float v2) {
        const float perX = ((v1 - v0) * (p2.y - p0.y) - (v2 - v0) * (p1.y - p0.y)) * inverseArea;
        const float perY = ((v2 - v0) * (p1.x - p0.x) - (v1 - v0) * (p2.x - p0.x)) * inverseArea;
        return Gradient{v0 - perX * p0.x - perY * p0.y, perX, perY};
    };
    const Rgba& c0 = polygon.colors[0];
    const Rgba& c1 = polygon.colors[1];
    const Rgba& c2 = polygon.colors[2];
    setup.planes[0] = plane(c0.r * 255.0f, c1.r * 255.0f, c2.r * 255.0f);
    setup.planes[1] = plane(c0.g * 255.0f, c1.g * 255.0f, c2.g * 255.0f);
    setup.planes[2] = plane(c0.b * 255.0f, c1.b * 255.0f, c2.b * 255.0f);
    setup.planes[3] = plane(c0.a * 256.0f, c1.a * 256.0f, c2.a * 256.0f);

    // With the outline counter-clockwise (positive area), each edge i→j keeps the side where
    // (pj - pi) × (p - pi) >= 0: a lower or an upper bound on x in every row. The crossing with
    // a row is worked out from the edge's endpoints in one fixed order, so that two shapes
    // sharing an edge get the very same number and the pixel on it goes to exactly one of them.
    int lowers = 0;
    int uppers = 0;
    for (Bound& bound : setup.lower) bound = {-1e30f, 0.0f, 0.0f};
    for (Bound& bound : setup.upper) bound = {1e30f, 0.0f, 0.0f};
    for (int i = 0; i < count; ++i) {
        const Vec2& from = corners[reversed ? (count - i) % count : i];
        const Vec2& to = corners[reversed ? (count - i - 1 + count) % count : (i + 1) % count];
        if (to.y == from.y) continue;
        const Vec2& first = from.y < to.y ? from : to;
        const Vec2& second = from.y < to.y ? to : from;
        const Bound bound{first.x, first.y, (second.x - first.x) / (second.y - first.y)};
        if (to.y < from.y && lowers < 3) setup.lower[lowers++] = bound;
        else if (to.y > from.y && uppers < 3) setup.upper[uppers++] = bound;
    }
    return true;
}

void SurfaceRasterizer::DrawRows(const Polygon& polygon, int firstRow, int lastRow) const {
    if (polygon.count == 4) {
        // Convex when every turn along the outline goes the same way, and the colour plane needs
        // its first three corners apart; otherwise two triangles.
        int positive = 0;
        int negative = 0;
        for (int i = 0; i < 4; ++i) {
            const Vec2 edge = polygon.corners[(i + 1) % 4] - polygon.corners[i];
            const Vec2 next = polygon.corners[(i + 2) % 4] - polygon.corners[(i + 1) % 4];
            const float turn = edge.x * next.y - edge.y * next.x;
            positive += turn > 1e-6f ? 1 : 0;
            negative += turn < -1e-6f ? 1 : 0;
        }
        if ((positive > 0 && negative > 0) || positive + negative < 4) {
            Polygon first{{polygon.corners[0], polygon.corners[1], polygon.corners[2]},
                          {polygon.colors[0], polygon.colors[1], polygon.colors[2]},
                          3};
            Polygon second{{polygon.corners[0], polygon.corners[2], polygon.corners[3]},
                           {polygon.colors[0], polygon.colors[2], polygon.colors[3]},
                           3};
            DrawConvexRows(first, firstRow, lastRow);
            DrawConvexRows(second, firstRow, lastRow);
            return;
        }
    }
    DrawConvexRows(polygon, firstRow, lastRow);
}

void SurfaceRasterizer::DrawConvexRows(const Polygon& polygon, int firstRow, int lastRow) const {
    Setup triangle;
    if (!Prepare(polygon, triangle)) return;
    for (int y = firstRow; y < lastRow; ++y) {
        const float centreY = static_cast<float>(y) + 0.5f;
        const float low =
            std::max({triangle.lower[0].At(centreY), triangle.lower[1].At(centreY), triangle.lower[2].At(centreY)});
        const float high =
            std::min({triangle.upper[0].At(centreY), triangle.upper[1].At(centreY), triangle.upper[2].At(centreY)});
        int first = 0;
        int last = 0;
        CentreRange(low, high, clip_.x, clip_.x + clip_.width, first, last);
        if (first >= last) continue;
        // Channels in 16.16 fixed point, in locals kept in registers through the pixel loop. The
        // span's ends are clamped and the steps fitted between them, so no pixel needs a clamp.
        const float startX = static_cast<float>(first) + 0.5f;
        const float endX = static_cast<float>(last) - 0.5f;
        const int steps = last - first - 1;
        std::int32_t value[4];
        std::int32_t step[4];
        for (int channel = 0; channel < 4; ++channel) {
            const Gradient& plane = triangle.planes[channel];
            const float top = channel == 3 ? 256.0f : 255.0f;
            const float rowValue = plane.atOrigin + plane.perY * centreY;
            const float begin = Clamp(rowValue + plane.perX * startX, 0.0f, top);
            const float end = Clamp(rowValue + plane.perX * endX, 0.0f, top);
            value[channel] = static_cast<std::int32_t>(begin * kFixed);
            step[channel] = steps > 0 ? static_cast<std::int32_t>((end - begin) * kFixed) / steps : 0;
        }
        std::int32_t red = value[0], green = value[1], blue = value[2], alpha = value[3];
        const std::int32_t redStep = step[0], greenStep = step[1], blueStep = step[2], alphaStep = step[3];
        std::uint32_t* pixel = Row(y) + first;
        if ((redStep | greenStep | blueStep | alphaStep) == 0) {
            // One colour along the row (a flat panel): the same blend with its colour's share
            // worked out once.
            BlendSpan(pixel, last - first, static_cast<std::uint32_t>(red >> 16 << 16 | green >> 16 << 8 | blue >> 16),
                      static_cast<std::uint32_t>(alpha >> 16));
            continue;
        }
        for (int x = first; x < last; ++x, ++pixel) {
            const auto color = static_cast<std::uint32_t>(red >> 16 << 16 | green >> 16 << 8 | blue >> 16);
            *pixel = BlendPixel(*pixel, color, static_cast<std::uint32_t>(alpha >> 16));
            red += redStep;
            green += greenStep;
            blue += blueStep;
            alpha += alphaStep;
        }
    }
}

void SurfaceRasterizer::DrawRows(const Disc& disc, int firstRow, int lastRow) const {
    if (disc.radius <= 0.0f) {
        const int x = static_cast<int>(std::floor(Clamp(disc.centre.x, -2.0f, 1e7f)));
        if (x < clip_.x || x >= clip_.x + clip_.width) return;
        for (int y = firstRow; y < lastRow; ++y) {
            Row(y)[x] = BlendPixel(Row(y)[x], disc.color, static_cast<std::uint32_t>(disc.alpha * 256.0f + 0.5f));
        }
        return;
    }
    int firstColumn = 0;
    int lastColumn = 0;
    CentreRange(disc.centre.x - disc.radius - 0.5f, disc.centre.x + disc.radius + 0.5f, clip_.x, clip_.x + clip_.width,
                firstColumn, lastColumn);
    for (int y = firstRow; y < lastRow; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - disc.centre.y;
        std::uint32_t* row = Row(y);
        for (int x = firstColumn; x < lastColumn; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - disc.centre.x;
            const float coverage = Clamp01(disc.radius - std::sqrt(dx * dx + dy * dy) + 0.5f);
            if (coverage > 0.0f) {
                row[x] =
                    BlendPixel(row[x], disc.color, static_cast<std::uint32_t>(disc.alpha * coverage * 256.0f + 0.5f));
            }
        }
    }
}

void SurfaceRasterizer::DrawRows(const Copy& copy, int firstRow, int lastRow) const {
    const Image32& image = *copy.image;
    const int first = std::max(copy.x, clip_.x);
    const int last = std::min(copy.x + image.width, clip_.x + clip_.width);
    for (int y = firstRow; y < lastRow; ++y) {
        const std::uint32_t* source = image.pixels.data() +
                                      static_cast<std::size_t>(y - copy.y) * static_cast<std::size_t>(image.width) +
                                      (first - copy.x);
        std::uint32_t* pixel = Row(y) + first;
        for (int x = first; x < last;) {
            const std::uint32_t alpha = *source >> 24;
            // Most sprite pixels are fully clear or fully solid; a run of solid ones (the inside of
            // a ball, a backdrop) is copied in one go.
            if (alpha == 255) {
                int run = 1;
                while (x + run < last && (source[run] >> 24) == 255) ++run;
                std::memcpy(pixel, source, static_cast<std::size_t>(run) * sizeof(std::uint32_t));
                x += run;
                source += run;
                pixel += run;
                continue;
            }
            if (alpha != 0) *pixel = BlendPixel(*pixel, *source & 0x00ffffffu, alpha + (alpha >> 7));
            ++x;
            ++source;
            ++pixel;
        }
    }
}

void SurfaceRasterizer::DrawTintedRows(const Copy& copy, int firstRow, int lastRow) const {
    const Image32& image = *copy.image;
    const int first = std::max(copy.x, clip_.x);
    const int last = std::min(copy.x + image.width, clip_.x + clip_.width);
    const std::uint32_t ink = copy.color & 0x00ffffffu;
    for (int y = firstRow; y < lastRow; ++y) {
        const std::uint32_t* source = image.pixels.data() +
                                      static_cast<std::size_t>(y - copy.y) * static_cast<std::size_t>(image.width) +
                                      (first - copy.x);
        std::uint32_t* pixel = Row(y) + first;
        for (int x = first; x < last; ++x, ++source, ++pixel) {
            const std::uint32_t alpha = TextCache::Tinted(*source, copy.color) >> 24;
            if (alpha == 0) continue;
            if (alpha == 255) *pixel = 0xff000000u | ink;
            else *pixel = BlendPixel(*pixel, ink, alpha + (alpha >> 7));
        }
    }
}

void SurfaceRasterizer::ClearRows(std::uint32_t pixel, int firstRow, int lastRow) const {
    for (int y = firstRow; y < lastRow; ++y) std::fill_n(Row(y) + clip_.x, clip_.width, pixel);
}

}  // namespace platform
