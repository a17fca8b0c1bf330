#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/render/ColorVertex.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Sprite.h"

struct SDL_Surface;

namespace platform {

/// Fills triangles and round dots straight into the pixels of a 32-bit ARGB surface, blending as
/// SDL's blend mode does (colour over what is there by its alpha). Software targets use it
/// instead of SDL_RenderGeometry, whose software backend makes a temporary surface for every
/// blended triangle: trails of 2,000 balls would cost tens of milliseconds a frame.
///
/// Shapes are queued and drawn by Finish() in bands of rows, shared out among a few threads
/// (BandWorkers); each band draws the shapes that reach into it (listed for it as they are
/// queued, so no band looks at the others' shapes) in the order they were queued, so
/// every pixel still blends in that order and the result does not depend on the threads.
class SurfaceRasterizer {
    struct Queue;
    enum class Kind : std::uint8_t;

public:
    SurfaceRasterizer();
    ~SurfaceRasterizer();
    SurfaceRasterizer(const SurfaceRasterizer&) = delete;
    SurfaceRasterizer& operator=(const SurfaceRasterizer&) = delete;

    /// Starts queueing shapes for surface, moving every point by offset and drawing only inside
    /// clip (surface pixels). The queues keep their memory from one use to the next, so a frame
    /// of thousands of trails allocates nothing.
    void Begin(SDL_Surface& surface, Vec2 offset, PixelBox clip);

    /// True when the surface holds 32-bit ARGB (or XRGB) pixels, the only kinds this draws on.
    static bool CanDrawOn(const SDL_Surface& surface);

    /// Where shapes are queued: the rasterizer's own queue (its methods of the same names), or
    /// one part's (QueueInParts).
    class Shapes {
    public:
        /// Queues the triangle a, b, c. Pixels whose centres lie on an edge shared by two shapes
        /// are filled once, so strips blend without seams.
        void FillTriangle(const ColorVertex& a, const ColorVertex& b, const ColorVertex& c);
        /// Queues the quadrilateral a, b, c, d (corners in order) in one go when it is convex —
        /// half the rows of two triangles — or as two triangles when not. Its colour is the plane
        /// through a, b and c, which suits strips whose colour changes only along their length.
        void FillQuad(const ColorVertex& a, const ColorVertex& b, const ColorVertex& c, const ColorVertex& d);
        /// Queues a dot with a soft edge one pixel wide; dots smaller than a pixel fade by their
        /// area.
        void FillDisc(Vec2 centre, float radius, Rgba color);
        /// Queues a copy of image with its top-left corner at (x, y) (before the offset), blended
        /// by its own alpha. The image must live until Finish.
        void Blit(const Image32& image, int x, int y);
        /// Queues a copy of a white image in color (0xAARRGGBB), each pixel as TextCache::Tinted
        /// makes it.
        void BlitTinted(const Image32& white, int x, int y, std::uint32_t color);
        /// Queues filling the whole clip with an opaque colour, as SDL fills a rectangle with
        /// blending off.
        void Clear(Rgba color);

    private:
        friend class SurfaceRasterizer;
        Shapes(const SurfaceRasterizer& owner, Queue& queue) : owner_(owner), queue_(queue) {}
        /// Queues a polygon of three or four corners.
        void FillPolygon(const Vec2* corners, int count, const Rgba* colors);
        void QueueCopy(const Image32& image, int x, int y, bool tinted, std::uint32_t color);
        /// Lists a shape over rows [firstRow, lastRow), about columns pixels wide.
        void List(Kind kind, std::uint32_t index, int firstRow, int lastRow, float columns);

        const SurfaceRasterizer& owner_;
        Queue& queue_;
    };

    void FillTriangle(const ColorVertex& a, const ColorVertex& b, const ColorVertex& c) { Own().FillTriangle(a, b, c); }
    void FillQuad(const ColorVertex& a, const ColorVertex& b, const ColorVertex& c, const ColorVertex& d) {
        Own().FillQuad(a, b, c, d);
    }
    void FillDisc(Vec2 centre, float radius, Rgba color) { Own().FillDisc(centre, radius, color); }
    void Blit(const Image32& image, int x, int y) { Own().Blit(image, x, y); }
    void BlitTinted(const Image32& white, int x, int y, std::uint32_t color) { Own().BlitTinted(white, x, y, color); }
    void Clear(Rgba color) { Own().Clear(color); }

    /// Queues shapes from several threads at once: fill(part, shapes) runs for each part
    /// 0 … parts - 1, spread over the band workers, each queueing into a part of its own. The
    /// parts are drawn in order after what was queued before, as if they had been queued one
    /// after another on one thread.
    void QueueInParts(int parts, const std::function<void(int, Shapes&)>& fill);

    /// Draws everything queued since Begin.
    void Finish();

private:
    /// A colour channel as a plane over the screen: value = atOrigin + perX·x + perY·y.
    struct Gradient {
        float atOrigin, perX, perY;
    };
    /// One edge as a bound on x: x = x0 + (y - y0) · perRow.
    struct Bound {
        float x0, y0, perRow;
        float At(float y) const { return x0 + (y - y0) * perRow; }
    };
    /// Every row of a convex shape lies between its lower bounds and its upper bounds; a
    /// triangle has one or two of each, a quadrilateral up to three (flat edges need none: the row
    /// range keeps to their inner side). Unused slots hold bounds that never bind, so a row is
    /// worked out without branching.
    struct Setup {
        Bound lower[3];
        Bound upper[3];
        Gradient planes[4];  // red, green, blue in 0..255; alpha in 0..256
    };
    /// A polygon as queued: its corners (moved by the offset) and their colours. Its setup is
    /// worked out by whichever band draws it, so that work is shared out too; a quadrilateral
    /// that is not convex is drawn as two triangles then.
    struct Polygon {
        Vec2 corners[4];
        Rgba colors[4];
        int count;
    };
    struct Disc {
        Vec2 centre;
        float radius;
        std::uint32_t color;  // 0x00RRGGBB
        float alpha;          // 0..1
    };
    struct Copy {
        const Image32* image;
        int x, y;
        bool tinted;
        std::uint32_t color;
    };
    enum class Kind : std::uint8_t { Convex, Disc, Copy, Clear };
    struct Queued {
        Kind kind;
        std::uint32_t index;
        int firstRow, lastRow;
    };

    /// The rasterizer's own queue, after the parts queued so far.
    Shapes Own();
    /// A queue made ready for shapes: the next of those kept.
    Queue& NextQueue();
    void DrawBand(int band) const;
    static bool Prepare(const Polygon& polygon, Setup& setup);
    void DrawConvexRows(const Polygon& polygon, int firstRow, int lastRow) const;
    void DrawRows(const Polygon& polygon, int firstRow, int lastRow) const;
    void DrawRows(const Disc& disc, int firstRow, int lastRow) const;
    void DrawRows(const Copy& copy, int firstRow, int lastRow) const;
    void DrawTintedRows(const Copy& copy, int firstRow, int lastRow) const;
    void ClearRows(std::uint32_t pixel, int firstRow, int lastRow) const;
    std::uint32_t* Row(int y) const;

    SDL_Surface* surface_ = nullptr;
    Vec2 offset_;
    PixelBox clip_;
    int bandCount_ = 0;
    /// The queues of this use in drawing order (the first used_), kept with their memory.
    std::vector<std::unique_ptr<Queue>> queues_;
    std::size_t used_ = 0;
    bool ownIsLast_ = false;  // the last queue in use is the rasterizer's own
};

}  // namespace platform
