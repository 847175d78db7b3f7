#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "frontend/sdl/SdlApp.h"
#include "game/match/GameplayScene.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"
#include "platform/services/OnlineServices.h"
#include "sdl/SdlTestSupport.h"
#include "support/EngineFixture.h"
#include "support/GameDoubles.h"

namespace {

/// Reads back a PNG and answers questions about its pixels.
class Png {
public:
    explicit Png(const std::filesystem::path& path) : surface_(IMG_Load(path.c_str())) {
        if (surface_) {
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(surface_);
            surface_ = rgba;
        }
    }
    ~Png() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    Png(const Png&) = delete;
    Png& operator=(const Png&) = delete;

    bool Loaded() const { return surface_ != nullptr; }
    int Width() const { return surface_->w; }
    int Height() const { return surface_->h; }
    SDL_Color At(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        const Uint8* p = row + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    /// Distinct colours in a grid of samples (quantised to 5 bits per channel).
    std::size_t Variety() const {
        std::set<int> colours;
        for (int y = 0; y < Height(); y += 3)
            for (int x = 0; x < Width(); x += 3) {
                const SDL_Color c = At(x, y);
                colours.insert((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
            }
        return colours.size();
    }

private:
    SDL_Surface* surface_;
};

class Screenshot : public test::EngineFixture {
protected:
    void SetUp() override {
        test::UseDummySdlDrivers();
        EngineFixture::SetUp();
        sky::sdl::RegisterArtGallery(Engine().Scenes());
        Engine().Scenes().LoadSceneNow(sky::sdl::kArtGalleryScene);
        dir_ = std::filesystem::path(testing::TempDir()) / "skyrally_sdl_screens";
        std::filesystem::create_directories(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(Screenshot, GalleryIsAValidPngOfTheAskedSizeWithVariedPixels) {
    const auto path = dir_ / "gallery.png";
    std::filesystem::remove(path);
    ASSERT_TRUE(sky::sdl::WriteScreenshot(path.string(), 640, 360));
    Png png(path);
    ASSERT_TRUE(png.Loaded()) << IMG_GetError();
    EXPECT_EQ(png.Width(), 640);
    EXPECT_EQ(png.Height(), 360);
    // A real picture has hundreds of colours; a blank or single-shape frame has a handful.
    EXPECT_GT(png.Variety(), 200u);
    // The engine's screen is put back after the off-screen draw.
    EXPECT_EQ(Engine().ScreenInfo().Width(), 1920);
    EXPECT_EQ(Engine().ScreenInfo().Height(), 1080);
}

TEST_F(Screenshot, AWideShotShowsMoreOfASceneThatUsesTheRoomBesideTheGameView) {
    // The game still sees a 16:9 screen. A scene that uses the room beside it shows more of
    // itself there, not bars; any other keeps to the 16:9 view between black bars.
    for (const bool uses : {true, false}) {
        SCOPED_TRACE(uses ? "uses the room" : "pillar-boxed");
        ActiveScene().usesSideRoom = uses;
        const auto path = dir_ / "wide.png";
        ASSERT_TRUE(sky::sdl::WriteScreenshot(path.string(), 1000, 360));
        Png png(path);
        ASSERT_TRUE(png.Loaded());
        for (int y : {5, 180, 355}) {
            for (int x : {2, 170, 500, 830, 997}) {
                const SDL_Color c = png.At(x, y);
                // The 16:9 view of a 360-pixel-high shot is 640 wide: from x 180 to 820.
                if (uses || (x >= 180 && x < 820))
                    EXPECT_GT(c.r + c.g + c.b, 0) << x << "," << y;
                else
                    EXPECT_EQ(c.r + c.g + c.b, 0) << x << "," << y;
            }
        }
        EXPECT_EQ(Engine().ScreenInfo().Width(), 1920);
        EXPECT_EQ(Engine().ScreenInfo().SideMargin(), 0) << "the engine's screen is put back";
    }
}

TEST_F(Screenshot, AWideMatchHasBannersAlongTheStandsToTheWindowsEdges) {
    Engine().Services().SetRemoteSettings(std::make_unique<test::FixedRemoteSettings>(eng::RemoteValueMap{}));
    sky::RegisterGameplayScene();
    Engine().Scenes().LoadSceneNow(sky::GAMEPLAY_SCENE);
    Frames(3);
    const auto path = dir_ / "wide_match.png";
    ASSERT_TRUE(sky::sdl::WriteScreenshot(path.string(), 2520, 1080));
    Png png(path);
    ASSERT_TRUE(png.Loaded());
    // The upper stands' banners, on a screen 1080 pixels high, in the last 56 pixels at each edge:
    // a whole number of them used to stop short and leave their dark backing bare there.
    for (int x0 : {4, 2460}) {
        int bright = 0, all = 0;
        for (int y = 335; y <= 370; y += 5)
            for (int x = x0; x < x0 + 56; ++x, ++all) {
                const SDL_Color c = png.At(x, y);
                bright += std::max({c.r, c.g, c.b}) > 150;
            }
        EXPECT_GT(bright, all / 2) << "banners at x " << x0;
    }
}

TEST_F(Screenshot, UnwritablePathFailsWithoutCrashing) {
    EXPECT_FALSE(sky::sdl::WriteScreenshot("/nonexistent-dir/x/shot.png", 64, 36));
    EXPECT_FALSE(sky::sdl::WriteScreenshot((dir_ / "zero.png").string(), 0, 10));
}

// Writes full-size sheets when asked (SKYRALLY_GALLERY_DIR), for looking at the art by eye: the
// whole tall sheet, then each band of it moved to the middle of a 16:9 frame.
TEST_F(Screenshot, ReviewSheetsWhenAsked) {
    const char* out = std::getenv("SKYRALLY_GALLERY_DIR");
    if (!out) GTEST_SKIP() << "set SKYRALLY_GALLERY_DIR to write review sheets";
    const std::filesystem::path dir(out);
    ASSERT_TRUE(sky::sdl::WriteScreenshot((dir / "gallery_tall.png").string(), 1920, 2800));
    eng::SceneObject* canvas = ActiveScene().Find("GalleryCanvas");
    ASSERT_NE(canvas, nullptr);
    const struct {
        const char* name;
        float shift;
    } bands[] = {{"gallery_court.png", 0}, {"gallery_ui.png", -10.1f}, {"gallery_characters.png", 9.8f}};
    for (const auto& band : bands) {
        canvas->SetLocalPosition({0, band.shift});
        ASSERT_TRUE(sky::sdl::WriteScreenshot((dir / band.name).string(), 1920, 1080));
    }
    // Close-ups of the pose rows: the canvas scaled up and moved so a stretch of poses fills the frame.
    const float zoom = 2.2f;
    const float centres[] = {-560, 0, 560};
    for (int i = 0; i < 3; ++i) {
        canvas->SetLocalScale({0.01f * zoom, 0.01f * zoom});
        canvas->SetLocalPosition({-centres[i] * 0.01f * zoom, 835 * 0.01f * zoom});
        const std::string name = "gallery_poses_" + std::to_string(i + 1) + ".png";
        ASSERT_TRUE(sky::sdl::WriteScreenshot((dir / name).string(), 1920, 1080));
    }
    // The court in motion: a ball in flight with its trail, a landing puff of dust.
    canvas->SetLocalScale({0.01f, 0.01f});
    canvas->SetLocalPosition({0, 0});
    Frames(86);
    ASSERT_TRUE(sky::sdl::WriteScreenshot((dir / "gallery_court_moving.png").string(), 1920, 1080));
}

}  // namespace
