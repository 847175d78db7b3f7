#include "frontend/sdl/SdlApp.h"

#include <SDL.h>
#include <SDL_image.h>
#include <spdlog/spdlog.h>

#include <fmt/format.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "frontend/sdl/FrameClock.h"
#include "frontend/sdl/FramePacer.h"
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

/// Keeps the engine's screen at the viewport size and its side margin; true when it changed.
bool SyncScreen(const Viewport& vp, int sideMargin) {
    eng::Screen& screen = eng::Engine::Instance().ScreenInfo();
    screen.SetSideMargin(sideMargin);
    if (screen.Width() == vp.w && screen.Height() == vp.h) return false;
    screen.SetSize(vp.w, vp.h);
    return true;
}

/// The name of the OpenGL rasteriser when `renderer` draws through OpenGL done in software
/// (llvmpipe, softpipe, swrast), else empty.
std::string SoftwareGlName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name).rfind("opengl", 0) != 0)
        return {};
    if (!SDL_GL_GetCurrentContext()) return {};
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return {};
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString(kGlRenderer);
    if (!name) return {};
    const std::string text(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (text.find(soft) != std::string::npos) return text;
    return {};
}

/// A software renderer presents through the window's own framebuffer (shared memory on X11);
/// left to itself SDL would hand every frame to OpenGL, which without a GPU is slower still.
void UseNativeFramebuffer() {
    if (!SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

/// Everything the window owns, released in reverse order on every way out.
struct WindowSession {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // With the software renderer the frame is drawn straight into the window's own surface, which
    // keeps its pixels: only what changed is drawn and shown again.
    SDL_Surface* surface = nullptr;
    bool sdlStarted = false;
    ~WindowSession() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    }
    /// A software renderer on the window's surface (made again after a resize); false when the
    /// window has none to give, and then SDL's own software renderer draws whole frames.
    bool DrawOnSurface() {
        if (renderer) SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        surface = SDL_GetWindowSurface(window);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
        if (renderer) return true;
        spdlog::warn("window: cannot draw on the window's surface ({}); redrawing whole frames",
                     SDL_GetError());
        surface = nullptr;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        return false;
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
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (forced && std::string(forced) == "software") UseNativeFramebuffer();
    Uint32 flags = SDL_RENDERER_ACCELERATED;
    if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    bool onSurface = false;
    if (forced && std::string(forced) == "software") {
        onSurface = session.DrawOnSurface();
    } else {
        session.renderer = SDL_CreateRenderer(session.window, -1, flags);
        if (session.renderer && !forced) {
            if (const std::string soft = SoftwareGlName(session.renderer); !soft.empty()) {
                // OpenGL without a GPU rasterises on every core and still draws our pictures slower
                // than SDL's own software renderer on one.
                spdlog::info("window: OpenGL runs in software ({}); drawing with SDL's software renderer",
                             soft);
                SDL_DestroyRenderer(session.renderer);
                session.renderer = nullptr;
                UseNativeFramebuffer();
                onSurface = session.DrawOnSurface();
            }
        }
        if (!session.renderer) {
            spdlog::warn("window: no accelerated renderer ({}); drawing in software", SDL_GetError());
            UseNativeFramebuffer();
            onSurface = session.DrawOnSurface();
        }
    }
    if (!session.renderer) return {false, false, std::string("cannot create a renderer: ") + SDL_GetError()};
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(session.renderer, &info);
    if (std::string(info.name) == "software" && (info.flags & SDL_RENDERER_PRESENTVSYNC)) {
        // SDL fakes vsync for its software renderer with whole-millisecond sleeps (62.5 frames a
        // second for a 60 Hz display, so every 25th frame repeats): the pacer does it properly.
        SDL_RenderSetVSync(session.renderer, 0);
        SDL_GetRendererInfo(session.renderer, &info);
    }
    const bool vsynced = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(session.window);
    const double refreshHz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0
                                 ? static_cast<double>(mode.refresh_rate)
                                 : 0.0;

    eng::Engine& engine = eng::Engine::Instance();
    auto shake = std::make_shared<ViewShake>();
    auto pads = std::make_shared<Gamepads>();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) pads->Open(i);
    SdlAudio* audio = nullptr;
    if (options.audio) {
        auto backend = std::make_unique<SdlAudio>();
        audio = backend.get();
        engine.SetAudioBackend(std::move(backend));
    }
    engine.SetHaptics(std::make_unique<SdlHaptics>(shake, pads));

    {
        // On the window's own surface, kept images and shapes are painted straight into it.
        const auto makeRenderer = [&] {
            auto made = std::make_unique<SceneRenderer>(session.renderer);
            made->SetPartialRedraw(onSurface);
            if (onSurface) made->SetTargetSurface(session.surface);
            return made;
        };
        auto renderer = makeRenderer();
        InputBridge input(engine.InputState(), pads);
        SDL_StartTextInput();

        using Steady = std::chrono::steady_clock;
        const auto nowSeconds = [] {
            return std::chrono::duration<double>(Steady::now().time_since_epoch()).count();
        };
        FramePacer pacer(
            {nowSeconds,
             [](double until) {
                 std::this_thread::sleep_until(Steady::time_point(
                     std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(until))));
             }},
            refreshHz, vsynced);
        spdlog::info("window: {}x{} with the '{}' renderer, {} Hz display, {}", options.width, options.height,
                     info.name, refreshHz, pacer.Describe());

        double last = nowSeconds();
        FrameClock clock;
        FrameStats stats;
        WindowOverlay overlay;
        double frameStart = 0.0, counterShown = 0.0;
        double lastWork = 0.0;
        bool lastDrew = false;
        bool redraw = true;  // the window's content was lost or resized: draw whatever happens
        // Out of focus the game stands still: no frames run at all, so nothing of it changes and
        // a recording or a replay never sees the pause.
        bool focused = true;
        std::string overlayShown;
        bool running = true;
        while (running) {
            pacer.BeginFrame();
            const double start = nowSeconds();
            if (frameStart != 0.0) stats.Add(start - frameStart, lastWork, lastDrew);
            frameStart = start;
            if (options.showFps && start - counterShown >= 0.5) {
                counterShown = start;
                const FrameSummary recent = stats.Recent(60);
                overlay.SetCounter(recent.frames == 0 ? "..."
                                                      : fmt::format("{:.0f} fps   work {:.1f} ms", recent.fps,
                                                                    recent.work.median));
            }

            Viewport viewport;
            const auto updateView = [&] {
                int ww = 1, wh = 1, dw = 1, dh = 1;
                SDL_GetWindowSize(session.window, &ww, &wh);
                SDL_GetRendererOutputSize(session.renderer, &dw, &dh);
                viewport = ComputeViewport(dw, dh, options.exact16by9);
                const int sideMargin = SideMargin(viewport, options.exact16by9);
                SyncScreen(viewport, sideMargin);
                input.SetView(ww, wh, dw, dh, viewport, engine.Scenes().ShownSideMargin(engine.ScreenInfo()));
            };
            updateView();

            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_QUIT) running = false;
                if (e.type == SDL_WINDOWEVENT && e.window.event != SDL_WINDOWEVENT_MOVED) redraw = true;
                if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                                  e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)) {
                    // A window out of focus is the desktop's paused application.
                    focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                    engine.Scenes().SendApplicationPause(!focused);
                    engine.Scenes().SendApplicationFocus(focused);
                    overlay.SetPaused(!focused);
                    if (audio) audio->Hold(!focused);
                }
                if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) redraw = true;
                input.Handle(e);
            }
            // A resized window has a new surface: the renderer on the old one, and every texture it
            // made, go with it.
            if (onSurface && SDL_GetWindowSurface(session.window) != session.surface) {
                renderer.reset();
                onSurface = session.DrawOnSurface();
                if (!session.renderer) {
                    result = {false, false, std::string("cannot create a renderer: ") + SDL_GetError()};
                    break;
                }
                renderer = makeRenderer();
                updateView();
                redraw = true;
            }

            // Paced at the game's own rate, a frame is one game frame even when the sleep woke
            // a little late; otherwise only a hair's difference counts as none.
            const double snap = pacer.Limiting() && pacer.Period() >= eng::GameTime::kFrameSeconds * 0.999
                                    ? 0.25 * eng::GameTime::kFrameSeconds
                                    : 0.0003;
            const int steps = focused ? clock.Advance(start - last, snap) : 0;
            last = start;
            for (int i = 0; i < steps && running; ++i) {
                if (options.beforeFrame) options.beforeFrame();
                eng::FrameLoop::RunFrame();
                if (options.afterFrame && !options.afterFrame()) running = false;
            }

            // A screen where nothing has changed is not drawn again: the window still shows it.
            const bool changed = renderer->Prepare(eng::Engine::Instance(), viewport,
                                                   shake->Offset(SDL_GetTicks64()), overlay.Scenes());
            const std::string overlayNow = overlay.Signature();
            lastDrew = changed || redraw || overlayNow != overlayShown;
            if (lastDrew) {
                if (redraw) renderer->Invalidate();
                renderer->DrawPrepared();
                if (onSurface) {
                    SDL_RenderFlush(session.renderer);
                    const auto& rects = renderer->DrawnRects();
                    if (renderer->DrewWhole())
                        SDL_UpdateWindowSurface(session.window);
                    else if (!rects.empty())
                        SDL_UpdateWindowSurfaceRects(session.window, rects.data(),
                                                     static_cast<int>(rects.size()));
                } else {
                    SDL_RenderPresent(session.renderer);
                }
                overlayShown = overlayNow;
                redraw = false;
            }
            lastWork = nowSeconds() - start;
            if (options.quit && options.quit()) running = false;
            pacer.EndFrame(lastDrew);
        }
        if (!options.frameReport.empty()) {
            const FrameSummary summary = stats.Summary();
            if (FrameStats::WriteReport(options.frameReport, summary, info.name, pacer.Describe()))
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
    const int oldMargin = screen.SideMargin();
    screen.SetSize(viewport.w, viewport.h);
    screen.SetSideMargin(SideMargin(viewport));
    bool ok = true;
    {
        SceneRenderer renderer(soft);
        renderer.SetCaching(false);  // one frame: nothing to keep for
        renderer.RecordTexts(texts != nullptr);
        renderer.Draw(engine, viewport);
        SDL_RenderPresent(soft);
        if (texts) *texts = renderer.DrawnTexts();
    }
    screen.SetSize(oldW, oldH);
    screen.SetSideMargin(oldMargin);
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
