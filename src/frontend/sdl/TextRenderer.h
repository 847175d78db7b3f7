#pragma once
// Labels through SDL2_ttf: DejaVu Sans (regular and bold) found at run time, rich-text runs,
// alignment, wrapping and an optional shadow.
//
// Glyph strips are rendered white once and tinted per draw, so a label that only changes colour
// (a blinking clock) reuses its textures. Layouts and textures not used for a few seconds of
// frames are dropped.

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Text.h"

namespace sky::sdl {

/// Where a label goes, in drawable pixels (y down).
struct TextPlacement {
    eng::Vec2 anchor;              ///< the object's origin
    std::optional<eng::Rect> box;  ///< its UiRect as a pixel box (x, y = top-left), when it has one
    float pixelsPerUnit = 1;       ///< local units to pixels (world scale times the camera)
    float alpha = 1;               ///< extra opacity (fades)
};

class TextRenderer {
public:
    explicit TextRenderer(SDL_Renderer* renderer);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    /// Whether a font was found (labels are skipped without one; logged once).
    bool Ready() const { return !regularPath_.empty(); }

    void Draw(const eng::Text& text, const TextPlacement& where);
    /// The pixels the label's lines take where Draw puts them (x, y = top-left; line height, so a
    /// little above and below the glyphs); nothing for an empty label or without a font.
    std::optional<eng::Rect> Bounds(const eng::Text& text, const TextPlacement& where);
    /// The pixels Draw would touch, shadow and all (a pixel of room for rounding); nothing when it
    /// would draw nothing.
    std::optional<SDL_Rect> Extent(const eng::Text& text, const TextPlacement& where);
    /// Size in pixels of a single-style string (tests, layout helpers).
    eng::Vec2 Measure(const std::string& utf8, float pixelSize, bool bold);
    /// Drops what has not been used for a while; call once per displayed frame.
    void EndFrame();

    /// The DejaVu font files, or empty paths when not installed.
    static std::filesystem::path FindFont(bool bold);

private:
    struct Segment {
        std::string text;
        int fontPx;
        bool bold;
        eng::Color color;
        float x;       // from the line start
        float ascent;  // of its font
        float width;
    };
    struct Line {
        std::vector<Segment> segments;
        float width = 0;
        float ascent = 0;
        float height = 0;
    };
    struct Layout {
        std::vector<Line> lines;
        float height = 0;
        long long lastUsed = 0;
    };
    struct Strip {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        long long lastUsed = 0;
    };

    /// Where a laid-out label starts: the left edge of a line is x - k * line width, its top y.
    struct Origin {
        float x = 0, y = 0, k = 0;
    };

    /// One strip copied onto the frame.
    struct Blit {
        Strip* strip;
        SDL_FRect dst;
        eng::Color color;
    };

    TTF_Font* Font(int px, bool bold);
    std::vector<Blit> BlitsFor(const eng::Text& text, const TextPlacement& where);
    static float ShadowOffset(const SDL_FRect& dst);
    const Layout& LayoutFor(const eng::Text& text, float pixelsPerUnit, float wrapPx);
    const Layout& LayoutFor(const eng::Text& text, const TextPlacement& where);
    static Origin OriginOf(const eng::Text& text, const TextPlacement& where, const Layout& layout);
    Strip* StripFor(const Segment& s);

    SDL_Renderer* renderer_;
    bool ownsTtf_ = false;
    std::filesystem::path regularPath_, boldPath_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::unordered_map<std::string, Layout> layouts_;
    std::unordered_map<std::string, Strip> strips_;
    long long frame_ = 0;
};

}  // namespace sky::sdl
