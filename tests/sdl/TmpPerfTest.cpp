/*
 * Times how long the art registry takes to draw a few pictures through a fresh painter each, and
 * prints the averages without asserting any limit.
 */
#include <gtest/gtest.h>
#include <chrono>
#include "frontend/sdl/ArtRegistry.h"
#include "frontend/sdl/Painter.h"
#include "support/EngineFixture.h"
class TmpPerf : public test::EngineFixture {};
TEST_F(TmpPerf, Pictures) {
    const auto& art = sky::sdl::ArtRegistry::Default();
    for (const char* path : {"Court/Sky", "Court/Stands", "Court/Ground", "Court/Net", "Character/Figure", "Ball/Ball", "ui/Gameplay/goal"}) {
        sky::sdl::Painter p;
        eng::Vec2 size = std::string(path) == "Character/Figure" ? eng::Vec2{300, 360} : eng::Vec2{1920, 720};
        const eng::Affine world{100, 0, 0, -100, 960, 540};
        // Applied right to left: the unit square becomes size units, centred in x with its bottom
        // at 0, then hundredths, then pixels. A 1920x720 picture covers x 0 to 1920, y 0 to 720.
        const eng::Affine picture = world * eng::Affine::Translation({0, -1.8f}) * eng::Affine::Scale({0.01f, 0.01f}) *
                                    eng::Affine{size.x, 0, 0, size.y, -0.5f * size.x, 0};
        p.SetTransform(picture);
        sky::sdl::ArtContext ctx{p, picture, world, size};
        ctx.viewportPixels = {0, 0, 1920, 1080};
        auto t0 = std::chrono::steady_clock::now();
        // Flushing inside the loop counts its cost in every draw.
        for (int i = 0; i < 10; ++i) { art.Draw(path, ctx); p.Flush(); }
        auto t1 = std::chrono::steady_clock::now();
        printf("%-20s %.2f ms  %zu tris\n", path, std::chrono::duration<double, std::milli>(t1 - t0).count() / 10, p.TrianglesPainted() / 10);
    }
}
