#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/ColorVertex.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/SurfaceRasterizer.h"

namespace platform {

/// Flat-coloured triangles and round dots gathered in draw order and drawn in one go: on a
/// software target straight into its pixels, on any other with one SDL_RenderGeometry call.
class TriangleBatch {
public:
    /// Adds a corner; returns its index for AddTriangle.
    int AddVertex(const ColorVertex& vertex);
    /// Adds the triangle of three corners added since the last flush.
    void AddTriangle(int a, int b, int c);
    /// Adds the quadrilateral of four corners in order (a strip's segment).
    void AddQuad(int a, int b, int c, int d);
    /// Adds a dot of radius pixels.
    void AddDisc(Vec2 centre, float radius, Rgba color);
    /// Adds a copy of image with its top-left corner at (x, y), for software targets only; the
    /// image must live until the flush.
    void AddCopy(const Image32& image, int x, int y);
    /// Adds a copy of a white image in color (0xAARRGGBB; see TextCache::Tinted), for software
    /// targets only; the image must live until the flush.
    void AddTintedCopy(const Image32& white, int x, int y, std::uint32_t color);
    /// Adds filling the whole clip with an opaque colour, for software targets only.
    void AddClear(Rgba color);
    /// Appends the corners [vertexBegin, vertexEnd) of another batch and its quadrilaterals
    /// [indexBegin, indexEnd) (indices into its corners, four per quadrilateral, all within that
    /// range of corners), as if they had been added here one by one.
    void AppendQuads(const TriangleBatch& from, std::size_t vertexBegin, std::size_t vertexEnd, std::size_t indexBegin,
                     std::size_t indexEnd);
    /// Corners and quadrilateral indices added since the last flush or clear.
    std::size_t VertexCount() const { return vertices_.size(); }
    std::size_t IndexCount() const { return indices_.size(); }
    /// Forgets everything gathered without drawing it.
    void Clear();
    /// True when nothing waits to be drawn.
    bool Empty() const { return runs_.empty(); }

    /// Draws everything gathered onto the target, inside clip (screen pixels, relative to the
    /// screen rectangle), blended, and empties the batch.
    void Flush(RenderTarget& target, const PixelBox& clip);

private:
    struct Disc {
        Vec2 centre;
        float radius;
        Rgba color;
    };
    enum class Kind : std::uint8_t { Triangles, Quads, Discs, Copies, Clears };
    /// A stretch of shapes of one kind, so that draw order survives mixing kinds.
    struct Run {
        Kind kind;
        std::size_t begin;  // into indices_ (triangles, quads), discs_, copies_ or clears_
        std::size_t end;
    };
    void Extend(Kind kind, std::size_t begin, std::size_t end);
    static std::size_t ShapesIn(const Run& run);
    void FlushToSurface(RenderTarget& target, const PixelBox& clip);
    /// Queues shapes [first, last), counted across the runs in order (any thread).
    void QueueShapes(SurfaceRasterizer::Shapes& queue, std::size_t first, std::size_t last) const;
    void FlushToRenderer(RenderTarget& target);

    std::vector<ColorVertex> vertices_;
    std::vector<int> indices_;
    std::vector<Disc> discs_;
    struct Copy {
        const Image32* image;
        int x, y;
        bool tinted;
        std::uint32_t color;
    };
    std::vector<Copy> copies_;
    std::vector<Rgba> clears_;
    std::vector<Run> runs_;
    std::vector<std::size_t> runStarts_;  // while flushing: each run's first shape, counted across the runs
    SurfaceRasterizer rasterizer_;
};

}  // namespace platform
