/*
 * Collects shapes and draws them in the order they were added. Triangles and quads share one index
 * array, discs, copies and clears have an array each, and runs_ records which stretch of which
 * array comes next. Flush takes one of two ways: if the rasterizer can draw on the target's
 * surface, QueueShapes feeds it the shapes in parts; otherwise FlushToRenderer turns them into a
 * single SDL_RenderGeometry call. Drawing empties the batch, so an index from AddVertex is good
 * only until then.
 */
#include "platform/render/TriangleBatch.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"
#include "platform/render/SurfaceRasterizer.h"

namespace platform {
namespace {

// The texture coordinates stay zero because the geometry is drawn without a texture.
SDL_Vertex ToSdl(const ColorVertex& vertex) {
    return {{vertex.position.x, vertex.position.y},
            {ChannelToByte(vertex.color.r), ChannelToByte(vertex.color.g), ChannelToByte(vertex.color.b),
             ChannelToByte(vertex.color.a)},
            {0.0f, 0.0f}};
}

/// Shapes a part of the queueing takes on (see FlushToSurface), and the most parts.
constexpr std::size_t kShapesPerPart = 512;
constexpr std::size_t kMostParts = 16;

/// Segments of a dot drawn as a fan: enough that its outline looks round at its size.
int FanSegments(float radius) { return Clamp(static_cast<int>(radius * 1.5f) + 8, 8, 48); }

}  // namespace

int TriangleBatch::AddVertex(const ColorVertex& vertex) {
    vertices_.push_back(vertex);
    return static_cast<int>(vertices_.size()) - 1;
}

// The corners are indices returned by AddVertex since the batch was last emptied; they are not
// checked here.
void TriangleBatch::AddTriangle(int a, int b, int c) {
    const std::size_t begin = indices_.size();
    indices_.insert(indices_.end(), {a, b, c});
    Extend(Kind::Triangles, begin, indices_.size());
}

void TriangleBatch::AddQuad(int a, int b, int c, int d) {
    const std::size_t begin = indices_.size();
    indices_.insert(indices_.end(), {a, b, c, d});
    Extend(Kind::Quads, begin, indices_.size());
}

void TriangleBatch::AddDisc(Vec2 centre, float radius, Rgba color) {
    const std::size_t begin = discs_.size();
    discs_.push_back({centre, radius, color});
    Extend(Kind::Discs, begin, discs_.size());
}

// Only the image's address is kept, so the image must stay alive and in place until the batch is
// flushed.
void TriangleBatch::AddCopy(const Image32& image, int x, int y) {
    const std::size_t begin = copies_.size();
    copies_.push_back({&image, x, y, false, 0});
    Extend(Kind::Copies, begin, copies_.size());
}

void TriangleBatch::AddTintedCopy(const Image32& white, int x, int y, std::uint32_t color) {
    const std::size_t begin = copies_.size();
    copies_.push_back({&white, x, y, true, color});
    Extend(Kind::Copies, begin, copies_.size());
}

void TriangleBatch::AddClear(Rgba color) {
    const std::size_t begin = clears_.size();
    clears_.push_back(color);
    Extend(Kind::Clears, begin, clears_.size());
}

// Copies a stretch of another batch's quads to the end of this one. The index range must hold
// whole groups of four that refer only to vertices in the given vertex range, and from must not be
// this batch, since a vector cannot insert a range of itself.
void TriangleBatch::AppendQuads(const TriangleBatch& from, std::size_t vertexBegin, std::size_t vertexEnd,
                                std::size_t indexBegin, std::size_t indexEnd) {
    if (indexBegin >= indexEnd) return;
    // Moves indices from the old vertex positions to the new ones: with 10 vertices here and
    // vertexBegin 4 the shift is 6, so index 5 becomes 11. It has to be taken before the insert
    // changes the size.
    const int shift = static_cast<int>(vertices_.size()) - static_cast<int>(vertexBegin);
    vertices_.insert(vertices_.end(), from.vertices_.begin() + static_cast<std::ptrdiff_t>(vertexBegin),
                     from.vertices_.begin() + static_cast<std::ptrdiff_t>(vertexEnd));
    const std::size_t begin = indices_.size();
    for (std::size_t i = indexBegin; i < indexEnd; ++i) indices_.push_back(from.indices_[i] + shift);
    Extend(Kind::Quads, begin, indices_.size());
}

void TriangleBatch::Clear() {
    vertices_.clear();
    indices_.clear();
    discs_.clear();
    copies_.clear();
    clears_.clear();
    runs_.clear();
}

// Lengthens the last run when the new items are of its kind and follow it directly, else starts a
// new one. Two quads give one run 0 to 8; a disc after them opens a second run, and a further quad
// a third, 8 to 12, so the disc keeps its place between them.
void TriangleBatch::Extend(Kind kind, std::size_t begin, std::size_t end) {
    if (!runs_.empty() && runs_.back().kind == kind && runs_.back().end == begin) {
        runs_.back().end = end;
    } else {
        runs_.push_back({kind, begin, end});
    }
}

void TriangleBatch::Flush(RenderTarget& target, const PixelBox& clip) {
    if (runs_.empty()) return;
    SDL_Surface* surface = target.Surface();
    if (surface && SurfaceRasterizer::CanDrawOn(*surface)) FlushToSurface(target, clip);
    else FlushToRenderer(target);
    Clear();
}

// Runs count indices for triangles and quads but whole items for the other kinds; a quad run from
// 8 to 20 holds 3 shapes.
std::size_t TriangleBatch::ShapesIn(const Run& run) {
    const std::size_t items = run.end - run.begin;
    if (run.kind == Kind::Quads) return items / 4;
    if (run.kind == Kind::Triangles) return items / 3;
    return items;
}

void TriangleBatch::FlushToSurface(RenderTarget& target, const PixelBox& clip) {
    // What SDL has queued must reach the pixels first, or it would land on top.
    SDL_RenderFlush(target.Renderer());
    const PixelBox screen = target.ScreenBox();
    // clip is relative to the target's screen box, so the box's corner is added to place it on the
    // surface: a box at x 100 and a clip at x 20 give 120.
    rasterizer_.Begin(*target.Surface(), {static_cast<float>(screen.x), static_cast<float>(screen.y)},
                      {screen.x + clip.x, screen.y + clip.y, clip.width, clip.height});
    // Thousands of shapes (a frame of trails) are handed to the rasterizer in parts side by side,
    // each a stretch of shapes in draw order.
    runStarts_.clear();
    // Numbers the shapes across all runs: runs of 5, 3 and 2 shapes start at 0, 5 and 8, with 10
    // shapes in total. QueueShapes searches these starts, so they must be complete before the
    // parts are queued.
    std::size_t shapes = 0;
    for (const Run& run : runs_) {
        runStarts_.push_back(shapes);
        shapes += ShapesIn(run);
    }
    // 1700 shapes make 3 parts; fewer than 1024 stay in one, and from 8192 on there are 16.
    const auto parts = static_cast<int>(std::clamp<std::size_t>(shapes / kShapesPerPart, 1, kMostParts));
    rasterizer_.QueueInParts(parts, [this, shapes, parts](int part, SurfaceRasterizer::Shapes& queue) {
        const auto count = static_cast<std::size_t>(parts);
        // Each part ends where the next begins, so no shape is lost or queued twice: 1700 shapes
        // in 3 parts split at 566 and 1133.
        QueueShapes(queue, shapes * static_cast<std::size_t>(part) / count,
                    shapes * static_cast<std::size_t>(part + 1) / count);
    });
    rasterizer_.Finish();
}

// Queues the shapes numbered first up to but not including last. It only reads the batch, so
// several parts can run it at once, each with its own queue.
void TriangleBatch::QueueShapes(SurfaceRasterizer::Shapes& queue, std::size_t first, std::size_t last) const {
    const auto corner = [this](std::size_t at) -> const ColorVertex& {
        return vertices_[static_cast<std::size_t>(indices_[at])];
    };
    // The run holding the first shape, then on from run to run.
    auto runIndex =
        static_cast<std::size_t>(std::upper_bound(runStarts_.begin(), runStarts_.end(), first) - runStarts_.begin()) -
        1;
    // from and to count shapes within the current run. With runs starting at 0, 5 and 8, shapes 4
    // to 9 take the last shape of the first run, all 3 of the second and 1 of the third.
    for (std::size_t shape = first; shape < last; ++runIndex) {
        const Run& run = runs_[runIndex];
        const std::size_t from = shape - runStarts_[runIndex];
        const std::size_t to = std::min(ShapesIn(run), last - runStarts_[runIndex]);
        shape += to - from;
        switch (run.kind) {
            case Kind::Discs:
                for (std::size_t i = run.begin + from; i < run.begin + to; ++i) {
                    queue.FillDisc(discs_[i].centre, discs_[i].radius, discs_[i].color);
                }
                break;
            case Kind::Triangles:
                // Shape numbers become index positions here: shape 2 of a run that begins at 30
                // starts at index 36.
                for (std::size_t i = run.begin + 3 * from; i < run.begin + 3 * to; i += 3) {
                    queue.FillTriangle(corner(i), corner(i + 1), corner(i + 2));
                }
                break;
            case Kind::Quads:
                for (std::size_t i = run.begin + 4 * from; i < run.begin + 4 * to; i += 4) {
                    queue.FillQuad(corner(i), corner(i + 1), corner(i + 2), corner(i + 3));
                }
                break;
            case Kind::Copies:
                for (std::size_t i = run.begin + from; i < run.begin + to; ++i) {
                    const Copy& copy = copies_[i];
                    if (copy.tinted) queue.BlitTinted(*copy.image, copy.x, copy.y, copy.color);
                    else queue.Blit(*copy.image, copy.x, copy.y);
                }
                break;
            case Kind::Clears:
                for (std::size_t i = run.begin + from; i < run.begin + to; ++i) queue.Clear(clears_[i]);
                break;
        }
    }
}

void TriangleBatch::FlushToRenderer(RenderTarget& target) {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(vertices_.size());
    // The batch's own vertices go in first and keep their positions, so indices_ can be used
    // unchanged; the vertices of the discs follow behind them.
    for (const ColorVertex& vertex : vertices_) vertices.push_back(ToSdl(vertex));
    for (const Run& run : runs_) {
        if (run.kind == Kind::Triangles) {
            indices.insert(indices.end(), indices_.begin() + static_cast<std::ptrdiff_t>(run.begin),
                           indices_.begin() + static_cast<std::ptrdiff_t>(run.end));
            continue;
        }
        if (run.kind == Kind::Copies || run.kind == Kind::Clears) continue;  // only software targets gather these
        if (run.kind == Kind::Quads) {
            for (std::size_t i = run.begin; i + 3 < run.end; i += 4) {
                // Splits the quad a, b, c, d along its diagonal into a, b, c and a, c, d.
                indices.insert(indices.end(), {indices_[i], indices_[i + 1], indices_[i + 2], indices_[i],
                                               indices_[i + 2], indices_[i + 3]});
            }
            continue;
        }
        for (std::size_t i = run.begin; i < run.end; ++i) {
            const Disc& disc = discs_[i];
            // A radius of 10 gives 15 + 8 = 23 segments, so 24 vertices with the centre and 23
            // triangles.
            const int segments = FanSegments(disc.radius);
            const int centre = static_cast<int>(vertices.size());
            vertices.push_back(ToSdl({disc.centre, disc.color}));
            for (int step = 0; step < segments; ++step) {
                const float angle = 2.0f * kPi * static_cast<float>(step) / static_cast<float>(segments);
                vertices.push_back(
                    ToSdl({disc.centre + Vec2{std::cos(angle), std::sin(angle)} * disc.radius, disc.color}));
            }
            for (int step = 0; step < segments; ++step) {
                // The remainder joins the last triangle to the first rim vertex: with 23 segments,
                // step 22 ends at centre + 1.
                indices.insert(indices.end(), {centre, centre + 1 + step, centre + 1 + (step + 1) % segments});
            }
        }
    }
    // Geometry without a texture takes the renderer's draw blend mode, so it must be set for
    // vertex alpha to have effect.
    SDL_SetRenderDrawBlendMode(target.Renderer(), SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(target.Renderer(), nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

}  // namespace platform
