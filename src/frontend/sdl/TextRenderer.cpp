/*
 * Lays out styled text and draws it with SDL_ttf through three caches: open fonts, line layouts
 * and rendered strips. LayoutFor splits the runs of a text into lines of same-style segments,
 * OriginOf places the block, and StripFor supplies a white texture for each segment. BlitsFor
 * joins these into a draw list that both Extent and Draw use, so the measured area follows what is
 * drawn. EndFrame advances the frame counter that ages layouts and strips, so it has to run once
 * per frame, after the frame's drawing.
 */
#include "frontend/sdl/TextRenderer.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <system_error>

namespace sky::sdl {

namespace {
// Textures and layouts survive this many frames unused (a few seconds at 60 fps), so menus that
// flip between screens do not re-render everything.
constexpr long long kKeepFrames = 240;
// Font and LayoutFor clamp to the same limit, so the size stored in a segment is the size its font
// was opened at.
constexpr int kMaxFontPx = 400;

const std::filesystem::path kDejaVuDir = "/usr/share/fonts/truetype/dejavu";
}  // namespace

// Returns an empty path when the file is not found. The known directory is tried first, which
// avoids walking the font trees.
std::filesystem::path TextRenderer::FindFont(bool bold) {
    const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    std::error_code ec;
    if (std::filesystem::exists(kDejaVuDir / file, ec)) return kDejaVuDir / file;
    // Other distributions put the family elsewhere under the system font tree.
    for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
        std::filesystem::recursive_directory_iterator it(
            root, std::filesystem::directory_options::skip_permission_denied, ec);
        // A root that is missing or cannot be opened sets ec instead of throwing, and the search
        // goes on with the next one.
        if (ec) continue;
        for (const auto& entry : it)
            if (entry.path().filename() == file) return entry.path();
    }
    return {};
}

TextRenderer::TextRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    if (TTF_Init() != 0) {
        spdlog::error("text: SDL_ttf could not start: {}", TTF_GetError());
        return;
    }
    // Set only after a successful start, so the destructor calls TTF_Quit just when there is a
    // matching TTF_Init.
    ownsTtf_ = true;
    regularPath_ = FindFont(false);
    boldPath_ = FindFont(true);
    // Without the bold file, bold text is drawn in the regular face instead of being dropped.
    if (boldPath_.empty()) boldPath_ = regularPath_;
    if (regularPath_.empty())
        spdlog::error("text: DejaVu Sans not found (install fonts-dejavu-core); labels are not drawn");
}

// The textures belong to the renderer, so it must still exist when this runs. Fonts have to be
// closed before TTF_Quit.
TextRenderer::~TextRenderer() {
    for (auto& [key, s] : strips_)
        if (s.texture) SDL_DestroyTexture(s.texture);
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ownsTtf_) TTF_Quit();
}

TTF_Font* TextRenderer::Font(int px, bool bold) {
    // Clamped before the key is built, so out-of-range sizes share one entry.
    px = eng::Clamp(px, 1, kMaxFontPx);
    const auto key = std::make_pair(px, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = nullptr;
    if (Ready()) {
        f = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), px);
        if (!f)
            spdlog::warn("text: cannot open font at {} px: {}", px, TTF_GetError());
        else
            TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    }
    // A failed open is stored as null too, so it is neither retried nor logged again for that size
    // and weight. Fonts stay open until the destructor.
    fonts_[key] = f;
    return f;
}

// Measures the string as a single line, without wrapping. The height is the font's own height, not
// the line skip that LayoutFor uses.
eng::Vec2 TextRenderer::Measure(const std::string& utf8, float pixelSize, bool bold) {
    TTF_Font* f = Font(static_cast<int>(std::lround(pixelSize)), bold);
    if (!f || utf8.empty()) return {};
    int w = 0, h = 0;
    TTF_SizeUTF8(f, utf8.c_str(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(TTF_FontHeight(f))};
}

// Breaks the text into lines, or returns the cached result. The reference points into layouts_,
// where EndFrame may erase the entry, so use it within the frame.
const TextRenderer::Layout& TextRenderer::LayoutFor(const eng::Text& text, float pixelsPerUnit,
                                                    float wrapPx) {
    // Everything the layout depends on, in one key.
    std::string key = text.text;
    // A control character keeps digits at the end of the text from running into the numbers that
    // follow.
    key += '\x1f';
    key += std::to_string(std::lround(pixelsPerUnit * 1000.0f)) + ':' +
           std::to_string(std::lround(text.fontSize * 10)) + ':' + std::to_string(std::lround(wrapPx)) + ':' +
           (text.bold ? 'b' : '-') + (text.uppercase ? 'u' : '-') + (text.richText ? 'r' : '-');
    // Colour belongs in the key because the cached segments carry their run's colour.
    key += ':' + std::to_string(std::lround(text.color.r * 255)) + ',' +
           std::to_string(std::lround(text.color.g * 255)) + ',' +
           std::to_string(std::lround(text.color.b * 255)) + ',' +
           std::to_string(std::lround(text.color.a * 255));
    auto found = layouts_.find(key);
    if (found != layouts_.end()) {
        // Marks the entry as used so the sweep in EndFrame spares it.
        found->second.lastUsed = frame_;
        return found->second;
    }

    Layout layout;
    layout.lastUsed = frame_;
    Line line;
    // Closes the current line: fixes its height and visible width, adds it to the layout and
    // starts an empty one.
    auto endLine = [&](TTF_Font* fallbackFont) {
        // A blank line has no words to give it a height, so it takes that of the font in use and
        // still occupies space.
        if (line.segments.empty() && fallbackFont) {
            line.ascent = static_cast<float>(TTF_FontAscent(fallbackFont));
            line.height = static_cast<float>(TTF_FontLineSkip(fallbackFont));
        }
        // Trailing spaces do not count for alignment.
        if (!line.segments.empty()) {
            Segment& last = line.segments.back();
            std::string trimmed = last.text;
            while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
            if (trimmed.size() != last.text.size()) {
                TTF_Font* f = Font(last.fontPx, last.bold);
                int w = 0, h = 0;
                if (f && !trimmed.empty()) TTF_SizeUTF8(f, trimmed.c_str(), &w, &h);
                // Only the last segment can end the line, so its trimmed width is added to its
                // start: at x = 40 with 30 px of visible text the line is 70 wide. The spaces stay
                // in the segment's text.
                line.width = last.x + static_cast<float>(w);
            }
        }
        layout.height += line.height;
        layout.lines.push_back(std::move(line));
        // The moved-from line has no dependable contents, so it is reset before more words are
        // added.
        line = Line{};
    };

    // Gives an empty final line its height; it stays null if no run had a usable font.
    TTF_Font* lastFont = nullptr;
    for (const eng::TextRun& run : text.Runs()) {
        const int px = eng::Clamp(static_cast<int>(std::lround(run.size * pixelsPerUnit)), 1, kMaxFontPx);
        TTF_Font* font = Font(px, run.bold);
        // A run without a font is skipped whole, including its newlines.
        if (!font) continue;
        lastFont = font;
        const float ascent = static_cast<float>(TTF_FontAscent(font));
        const float skip = static_cast<float>(TTF_FontLineSkip(font));
        // Words with their trailing spaces; newlines break lines.
        std::size_t i = 0;
        const std::string& s = run.text;
        while (i < s.size()) {
            if (s[i] == '\n') {
                endLine(font);
                ++i;
                continue;
            }
            // Each pass takes at least one character, since s[i] is not a newline here; leading
            // spaces form a word of their own. Cutting only at ASCII spaces and newlines cannot
            // split a UTF-8 sequence.
            std::size_t j = i;
            while (j < s.size() && s[j] != ' ' && s[j] != '\n') ++j;
            while (j < s.size() && s[j] == ' ') ++j;
            const std::string word = s.substr(i, j - i);
            i = j;
            int ww = 0, wh = 0;
            TTF_SizeUTF8(font, word.c_str(), &ww, &wh);
            std::string bare = word;
            while (!bare.empty() && bare.back() == ' ') bare.pop_back();
            int bw = 0;
            if (!bare.empty()) TTF_SizeUTF8(font, bare.c_str(), &bw, &wh);
            // Tests the width without trailing spaces, which may hang over the edge: at 90 px with
            // a limit of 100, a word of 10 px plus a 4 px space still fits. A word wider than the
            // limit stays whole on its own line.
            if (wrapPx > 0 && !line.segments.empty() && line.width + static_cast<float>(bw) > wrapPx)
                endLine(font);
            // Must come after the wrap, so the word's metrics count for the line it lands on. The
            // maxima let runs of different sizes share a line.
            line.ascent = std::max(line.ascent, ascent);
            line.height = std::max(line.height, skip);
            Segment* last = line.segments.empty() ? nullptr : &line.segments.back();
            if (last && last->fontPx == px && last->bold == run.bold && last->color == run.color) {
                // Words of the same style join one segment, which needs one texture. The joined
                // text is measured again because its width can differ from the sum of its words.
                last->text += word;
                int w = 0, h = 0;
                TTF_SizeUTF8(font, last->text.c_str(), &w, &h);
                last->width = static_cast<float>(w);
            } else {
                line.segments.push_back(
                    {word, px, run.bold, run.color, line.width, ascent, static_cast<float>(ww)});
            }
            line.width = line.segments.back().x + line.segments.back().width;
        }
    }
    // Closes the last line, or adds one empty line if there is none yet. A single newline at the
    // end of "A" therefore adds no second line.
    if (!line.segments.empty() || layout.lines.empty()) endLine(lastFont);
    return layouts_[key] = std::move(layout);
}

// Strips are rendered in white and tinted when drawn, so the key leaves the colour out and
// differently coloured copies share a texture. Returns null if there is nothing to draw.
TextRenderer::Strip* TextRenderer::StripFor(const Segment& s) {
    std::string key = std::to_string(s.fontPx) + (s.bold ? "b:" : "r:") + s.text;
    auto it = strips_.find(key);
    if (it != strips_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    Strip strip;
    strip.lastUsed = frame_;
    TTF_Font* f = Font(s.fontPx, s.bold);
    if (f && renderer_) {
        if (SDL_Surface* surf = TTF_RenderUTF8_Blended(f, s.text.c_str(), SDL_Color{255, 255, 255, 255})) {
            strip.texture = SDL_CreateTextureFromSurface(renderer_, surf);
            strip.w = surf->w;
            strip.h = surf->h;
            // The texture has its own copy of the pixels, so the surface can go once its size has
            // been read.
            SDL_FreeSurface(surf);
            if (strip.texture) SDL_SetTextureBlendMode(strip.texture, SDL_BLENDMODE_BLEND);
        }
    }
    // Failures are stored as well and are not tried again until the entry ages out. BlitsFor keeps
    // the returned pointers while adding more strips, so strips_ must not move its elements.
    auto& stored = strips_[key] = strip;
    return stored.texture ? &stored : nullptr;
}

const TextRenderer::Layout& TextRenderer::LayoutFor(const eng::Text& text, const TextPlacement& where) {
    // Converts the wrap width from text units to pixels; 0 turns wrapping off.
    const float wrapPx = text.wrapWidth > 0 ? text.wrapWidth * where.pixelsPerUnit : 0.0f;
    return LayoutFor(text, where.pixelsPerUnit, wrapPx);
}

// Finds the top of the block and the x its lines align to. The k it returns is the share of a
// line's width lying left of that x.
TextRenderer::Origin TextRenderer::OriginOf(const eng::Text& text, const TextPlacement& where,
                                            const Layout& layout) {
    float anchorX = where.anchor.x, centreY = where.anchor.y;
    // A box replaces the anchor: its left edge, right edge or middle is used, depending on the
    // alignment. With x = 100 and w = 200, right-aligned text ends at 300, so an 80 px line starts
    // at 220.
    if (where.box) {
        centreY = where.box->y + 0.5f * where.box->h;
        if (text.align == eng::Text::Align::Left)
            anchorX = where.box->x;
        else if (text.align == eng::Text::Align::Right)
            anchorX = where.box->x + where.box->w;
        else
            anchorX = where.box->x + 0.5f * where.box->w;
    }
    const float alignK = text.align == eng::Text::Align::Left    ? 0.0f
                         : text.align == eng::Text::Align::Right ? 1.0f
                                                                 : 0.5f;
    // Centres the block vertically: a centre at 70 and a height of 30 put the top at 55.
    return {anchorX, centreY - 0.5f * layout.height, alignK};
}

// The area of the laid-out lines, without the shadow. It ignores alpha, so fully faded text still
// has bounds.
std::optional<eng::Rect> TextRenderer::Bounds(const eng::Text& text, const TextPlacement& where) {
    if (!Ready() || text.text.empty() || where.pixelsPerUnit <= 0.0f) return std::nullopt;
    const Layout& layout = LayoutFor(text, where);
    const Origin origin = OriginOf(text, where, layout);
    float left = 0, right = 0;
    bool any = false;
    for (const Line& line : layout.lines) {
        if (line.segments.empty()) continue;
        const float x0 = origin.x - origin.k * line.width;
        // The first line sets the edges instead of being compared with the initial zeros, which
        // would stretch the result to x = 0.
        left = any ? std::min(left, x0) : x0;
        right = any ? std::max(right, x0 + line.width) : x0 + line.width;
        any = true;
    }
    if (!any) return std::nullopt;
    // Blank lines add nothing to the width but remain part of the height.
    return eng::Rect{left, origin.y, right - left, layout.height};
}

std::vector<TextRenderer::Blit> TextRenderer::BlitsFor(const eng::Text& text, const TextPlacement& where) {
    std::vector<Blit> blits;
    if (!Ready() || !renderer_ || text.text.empty()) return blits;
    // Invisible text leaves before any layout or texture is made for it.
    const float alpha = text.color.a * where.alpha;
    if (alpha <= 0.0f || where.pixelsPerUnit <= 0.0f) return blits;
    const Layout& layout = LayoutFor(text, where);
    const Origin origin = OriginOf(text, where, layout);
    float y = origin.y;
    for (const Line& line : layout.lines) {
        const float x0 = origin.x - origin.k * line.width;
        for (const Segment& s : line.segments) {
            Strip* strip = StripFor(s);
            if (!strip) continue;
            // Lowers smaller segments onto the common baseline: with a line ascent of 30 and a
            // segment ascent of 20, it starts 10 px further down.
            const float top = y + (line.ascent - s.ascent);
            // Whole-pixel positions and the strip's own size draw the texture unscaled, which
            // keeps the glyphs sharp.
            blits.push_back({strip,
                             {std::round(x0 + s.x), std::round(top), static_cast<float>(strip->w),
                              static_cast<float>(strip->h)},
                             s.color});
        }
        y += line.height;
    }
    return blits;
}

// Six percent of the strip's height, but at least one pixel: 50 px gives 3, and 8 px gives 1.
float TextRenderer::ShadowOffset(const SDL_FRect& dst) {
    return std::max(1.0f, std::round(dst.h * 0.06f));
}

// The pixel area Draw would touch, shadow included; nullopt when there is nothing to draw. It
// creates any strips still needed.
std::optional<SDL_Rect> TextRenderer::Extent(const eng::Text& text, const TextPlacement& where) {
    const std::vector<Blit> blits = BlitsFor(text, where);
    std::optional<SDL_Rect> out;
    const auto add = [&out](const SDL_FRect& d) {
        // Rounds outwards, with one extra pixel in each direction to cover fractional edges.
        const SDL_Rect r{static_cast<int>(std::floor(d.x)), static_cast<int>(std::floor(d.y)),
                         static_cast<int>(std::ceil(d.w)) + 1, static_cast<int>(std::ceil(d.h)) + 1};
        if (!out) {
            out = r;
        } else {
            SDL_Rect u{};
            SDL_UnionRect(&*out, &r, &u);
            out = u;
        }
    };
    for (const Blit& b : blits) {
        add(b.dst);
        if (text.shadow) {
            const float off = ShadowOffset(b.dst);
            add({b.dst.x + off, b.dst.y + off, b.dst.w, b.dst.h});
        }
    }
    return out;
}

void TextRenderer::Draw(const eng::Text& text, const TextPlacement& where) {
    // Collect first so the shadow pass can go under every line.
    const std::vector<Blit> blits = BlitsFor(text, where);
    if (blits.empty()) return;
    if (text.shadow) {
        for (const Blit& b : blits) {
            const float off = ShadowOffset(b.dst);
            SDL_FRect d = b.dst;
            d.x += off;
            d.y += off;
            // The shadow reuses the text's own strip, tinted black. The tint stays on the shared
            // texture after the copy, so each draw sets it anew.
            SDL_SetTextureColorMod(b.strip->texture, 0, 0, 0);
            SDL_SetTextureAlphaMod(
                b.strip->texture,
                static_cast<Uint8>(eng::Clamp(where.alpha * b.color.a * 0.55f, 0.0f, 1.0f) * 255));
            SDL_RenderCopyF(renderer_, b.strip->texture, nullptr, &d);
        }
    }
    for (const Blit& b : blits) {
        auto to8 = [](float v) {
            return static_cast<Uint8>(std::lround(eng::Clamp(v, 0.0f, 1.0f) * 255.0f));
        };
        // Needed even for white text, since the shadow pass or another text may have left a
        // different tint on this strip.
        SDL_SetTextureColorMod(b.strip->texture, to8(b.color.r), to8(b.color.g), to8(b.color.b));
        SDL_SetTextureAlphaMod(b.strip->texture, to8(b.color.a * where.alpha));
        SDL_RenderCopyF(renderer_, b.strip->texture, nullptr, &b.dst);
    }
}

void TextRenderer::EndFrame() {
    ++frame_;
    // Sweeping once in 60 frames means an unused entry goes 241 to 300 frames after its last use.
    if (frame_ % 60 != 0) return;
    // Layouts hold no textures and can simply be erased; strips need their texture destroyed
    // first, hence the explicit loop.
    std::erase_if(layouts_, [&](const auto& kv) { return frame_ - kv.second.lastUsed > kKeepFrames; });
    for (auto it = strips_.begin(); it != strips_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = strips_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace sky::sdl
