/*
 * Sends a rendered frame through a PNG file and back, then gives the loader and the saver input
 * they have to turn down. The files are written to the test binary directory, and each test
 * removes the one it created.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Png.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/OffscreenScene.h"

namespace platform {
namespace {

std::string TempPath(const char* name) { return std::string(VELLIX_TEST_BINARY_DIR) + "/" + name; }

TEST(PngTest, ACapturedFrameSurvivesEncodingAndDecoding) {
    testing::OffscreenScene scene(90, 160);
    scene.AddCamera({0, 0}, 5.0f, Rgba::FromHex(0x203040));
    SceneObject* object = scene.GetScene().CreateObject("square");
    auto* sprite = object->AddComponent<SpriteRenderer>(testing::OffscreenScene::Square(0xffffffff));
    sprite->SetColor(Rgba::FromHex(0xd04010).WithAlpha(0.7f));
    object->SetRotation(30.0f);  // smooth edges: many distinct colours to keep
    const RgbImage frame = scene.Frame();
    ASSERT_EQ(frame.width, 90);
    ASSERT_EQ(frame.height, 160);

    const std::string path = TempPath("png-round-trip.png");
    ASSERT_TRUE(Png::Save(path, frame));
    const std::optional<RgbImage> decoded = Png::Load(path);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, frame.width);
    EXPECT_EQ(decoded->height, frame.height);
    // Compared without any tolerance, since PNG is lossless and each pixel must come back exactly.
    EXPECT_TRUE(*decoded == frame);
    std::remove(path.c_str());
}

TEST(PngTest, UnreadableOrUnwritableFilesAreLoggedNotFatal) {
    LogCapture log;
    const std::string corrupt = TempPath("png-corrupt.png");
    // The text opens with the first four bytes of the PNG signature but holds no image. The
    // temporary stream closes at the end of the statement, so the bytes are in the file before
    // Load opens it.
    std::ofstream(corrupt) << "\x89PNG this is not an image";
    EXPECT_FALSE(Png::Load(corrupt).has_value());
    EXPECT_FALSE(Png::Load(TempPath("png-missing.png")).has_value());
    const RgbImage image{2, 1, {1, 2, 3, 4, 5, 6}};
    EXPECT_FALSE(Png::Save(TempPath("no-such-folder/shot.png"), image));
    // Three bytes a pixel means a 3 x 3 image needs 27 bytes, and this one has 3.
    EXPECT_FALSE(Png::Save(TempPath("png-bad-size.png"), RgbImage{3, 3, {1, 2, 3}}));
    // One entry for each of the four failing calls; a call may log more than one.
    EXPECT_GE(log.Entries().size(), 4u);
    std::remove(corrupt.c_str());
}

}  // namespace
}  // namespace platform
