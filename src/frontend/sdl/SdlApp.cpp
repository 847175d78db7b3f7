#include "frontend/sdl/SdlApp.h"

#include <SDL.h>
#include <SDL_image.h>
#include <spdlog/spdlog.h>

#include <fmt/format.h>

#include <memory>

#include "frontend/sdl/FrameClock.h"
#include "frontend/sdl/FrameStats.h"
#include "frontend/sdl/SceneRenderer.h"
#include "frontend/sdl/SdlAudio.h"
#include "frontend/sdl/SdlDevices.h"
#include "frontend/sdl/WindowOverlay.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Haptics.h"
#include "platform/loop/GameTime.h"
#include "platform/loop/Loop.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Screen.h"

namespace sky::sdl {

namespace {

/// Keeps the engine's screen at the viewport size; true when it changed.
bool SyncScreen(const Viewport& vp) {
    eng::Screen& screen = eng::Engine::Instance().ScreenInfo();
    if (screen.Width() == vp.w && screen.Height() == vp.h) return false;
    screen.SetSize(vp.w, vp.h);
    return true;
}

/// Everything the window owns, released in reverse order on every way out.
struct WindowSession {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool sdlStarted = false;
    ~WindowSession() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    }
};
}  // namespace

WindowResult RunWindow(const WindowOptions& options) {
    WindowResult result;
    WindowSession session;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        return {false, true, std::string("cannot open a display: ") + SDL_GetError()};
    }
    session.sdlStarted = true;
    if (SDL_GetNumVideoDisplays() < 1) return {false, true, "no display found"};

    session.window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                         options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!session.window) return {false, true, std::string("cannot open a window: ") + SDL_GetError()};
    Uint32 flags = SDL_RENDERER_ACCELERATED;
    if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    session.renderer = SDL_CreateRenderer(session.window, -1, flags);
    if (!session.renderer) {
        spdlog::warn("window: no accelerated renderer ({}); drawing in software", SDL_GetError());
        session.renderer = SDL_CreateRenderer(session.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!session.renderer) return {false, false, std::string("cannot create a renderer: ") + SDL_GetError()};
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(session.renderer, &info);
    const bool vsynced = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    spdlog::info("window: {}x{} with the '{}' renderer{}", options.width, options.height, info.name,
                 vsynced ? " (vsync)" : "");

    eng::Engine& engine = eng::Engine::Instance();
    auto shake = std::make_shared<ViewShake>();
    auto pads = std::make_shared<Gamepads>();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) pads->Open(i);
    if (options.audio) engine.SetAudioBackend(std::make_unique<SdlAudio>());
    engine.SetHaptics(std::make_unique<SdlHaptics>(shake, pads));

    {
        SceneRenderer renderer(session.renderer);
        InputBridge input(engine.InputState(), pads);
        SDL_StartTextInput();

        const Uint64 frequency = SDL_GetPerformanceFrequency();
        const auto seconds = [frequency](Uint64 ticks) {
            return static_cast<double>(ticks) / static_cast<double>(frequency);
        };
        Uint64 last = SDL_GetPerformanceCounter();
        FrameClock clock;
        FrameStats stats;
        WindowOverlay overlay;
        Uint64 frameStart = 0, counterShown = 0;
        double lastWork = 0.0;
        bool lastDrew = false;
        bool running = true;
        while (running) {
            const Uint64 start = SDL_GetPerformanceCounter();
            if (frameStart != 0) stats.Add(seconds(start - frameStart), lastWork, lastDrew);
            frameStart = start;
            if (options.showFps && seconds(start - counterShown) >= 0.5) {
                counterShown = start;
                const FrameSummary recent = stats.Recent(60);
                overlay.SetCounter(recent.frames == 0 ? "..."
                                                      : fmt::format("{:.0f} fps   work {:.1f} ms", recent.fps,
                                                                    recent.work.median));
            }

            int ww = 1, wh = 1, dw = 1, dh = 1;
            SDL_GetWindowSize(session.window, &ww, &wh);
            SDL_GetRendererOutputSize(session.renderer, &dw, &dh);
            const Viewport viewport = ComputeViewport(dw, dh, options.exact16by9);
            SyncScreen(viewport);
            input.SetView(ww, wh, dw, dh, viewport);

            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_QUIT) running = false;
                if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                                  e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)) {
                    // A window out of focus is the desktop's paused application.
                    const bool focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                    engine.Scenes().SendApplicationPause(!focused);
                    engine.Scenes().SendApplicationFocus(focused);
                }
                input.Handle(e);
            }

            const Uint64 now = SDL_GetPerformanceCounter();
            const int steps = clock.Advance(seconds(now - last));
            last = now;
            for (int i = 0; i < steps && running; ++i) {
                if (options.beforeFrame) options.beforeFrame();
                eng::FrameLoop::RunFrame();
                if (options.afterFrame && !options.afterFrame()) running = false;
            }

            renderer.Draw(eng::Engine::Instance(), viewport, shake->Offset(SDL_GetTicks64()));
            overlay.Draw(renderer, eng::Engine::Instance(), viewport);
            SDL_RenderPresent(session.renderer);
            lastDrew = true;
            lastWork = seconds(SDL_GetPerformanceCounter() - start);
            if (options.quit && options.quit()) running = false;
            if (!vsynced && steps == 0) SDL_Delay(1);
        }
        if (!options.frameReport.empty()) {
            const FrameSummary summary = stats.Summary();
            if (FrameStats::WriteReport(options.frameReport, summary, info.name, vsynced ? "vsync" : "none"))
                spdlog::info("window: frame report written to {}", options.frameReport);
        }
        SDL_StopTextInput();
    }

    // The engine outlives the window: give it silent devices again.
    eng::Engine::Instance().SetAudioBackend(std::make_unique<eng::NullAudioBackend>());
    eng::Engine::Instance().SetHaptics(std::make_unique<eng::NullHaptics>());
    return result;
}

bool WriteScreenshot(const std::string& path, int width, int height, std::vector<DrawnText>* texts) {
    if (width <= 0 || height <= 0) {
        spdlog::error("screenshot: bad size {}x{}", width, height);
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        spdlog::error("screenshot: cannot make a {}x{} surface: {}", width, height, SDL_GetError());
        return false;
    }
    SDL_Renderer* soft = SDL_CreateSoftwareRenderer(surface);
    if (!soft) {
        spdlog::error("screenshot: no software renderer: {}", SDL_GetError());
        SDL_FreeSurface(surface);
        return false;
    }
    eng::Engine& engine = eng::Engine::Instance();
    eng::Screen& screen = engine.ScreenInfo();
    const int oldW = screen.Width(), oldH = screen.Height();
    const Viewport viewport = ComputeViewport(width, height);
    screen.SetSize(viewport.w, viewport.h);
    bool ok = true;
    {
        SceneRenderer renderer(soft);
        renderer.RecordTexts(texts != nullptr);
        renderer.Draw(engine, viewport);
        SDL_RenderPresent(soft);
        if (texts) *texts = renderer.DrawnTexts();
    }
    screen.SetSize(oldW, oldH);
    if (IMG_SavePNG(surface, path.c_str()) != 0) {
        spdlog::error("screenshot: cannot save '{}': {}", path, IMG_GetError());
        ok = false;
    } else {
        spdlog::info("screenshot: {}x{} written to {}", width, height, path);
    }
    SDL_DestroyRenderer(soft);
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace sky::sdl
