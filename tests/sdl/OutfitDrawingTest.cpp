// Outfits as the window draws them, read back from the software renderer: wearing another item
// changes the picture where that item is and nowhere else, and every item of the catalogue, every
// character and every ball can be told from every other of its kind.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/sdl/ArtRegistry.h"
#include "frontend/sdl/SceneRenderer.h"
#include "game/core/SharedTypes.h"
#include "game/profile/ProfileManager.h"
#include "game/profile/ShippedCatalogues.h"
#include "game/progression/CharacterSkinManager.h"
#include "game/progression/OutfitLook.h"
#include "platform/core/Engine.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "sdl/SdlTestSupport.h"
#include "support/EngineFixture.h"

namespace {

using eng::Vec2;
using sky::CharacterSkinManager;
using sky::SkinsData;
using sky::SkinType;
namespace outfit = sky::outfit;

constexpr int kWidth = 640;
constexpr int kHeight = 360;
// The canvas is 1920 units wide, so one pixel covers 3 units. The constants below are in canvas
// units unless they say otherwise.
constexpr float kUnitsPerPixel = 1920.0f / kWidth;
constexpr Vec2 kFeet{0.0f, -440.0f};
constexpr float kScale = 2.2f;

/// The head, in the figure's design units (origin under the feet, y up): a character changes the
/// skin of the arms and legs too, so its own pixels are told by place.
struct Region {
    float x0, y0, x1, y1;
};
// At kScale and kFeet this box covers pixels 287 to 359 across and 100 to 154 down, well clear of
// the ball on the right.
constexpr Region kHead{-45, 235, 55, 310};

/// A part's colours on the palette, to paint it in one colour and find its pixels.
struct PartKeys {
    const char* name;
    SkinType type;
    // Palette keys, not colours: PartPixels sets all three to the same colour to light up the
    // whole part.
    const char *main, *pattern, *trim;
};
constexpr PartKeys kShirt{"shirt", SkinType::SHIRT, outfit::SHIRT, outfit::SHIRT_PATTERN, outfit::SHIRT_TRIM};
constexpr PartKeys kShorts{"shorts", SkinType::SHORTS, outfit::SHORTS, outfit::SHORTS_PATTERN,
                           outfit::SHORTS_TRIM};
constexpr PartKeys kSocks{"socks", SkinType::SOCKS, outfit::SOCKS, outfit::SOCKS_PATTERN, outfit::SOCKS_TRIM};
// The edge key takes the trim slot, so the rim of the bumps counts as part of them.
constexpr PartKeys kBumps{"bumps", SkinType::BUMPS, outfit::BUMPS, outfit::BUMPS_PATTERN, outfit::BUMPS_EDGE};

// Draws a figure and a ball into a surface in memory and compares the frames pixel by pixel. A
// test first gets a Mask, the pixel indices of the thing it cares about, then calls Draw once for
// each outfit and counts the differences inside or outside that mask. The scene stays the same
// between calls, so two frames differ only through the look or the paint passed in.
class OutfitDrawing : public test::EngineFixture {
protected:
    void SetUp() override {
        test::UseDummySdlDrivers();
        ResetEngine(7, kWidth, kHeight);
        // RGBA32 fixes the byte order in memory, so a pixel can be copied as one 32-bit value and
        // compared channel by channel.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        // The software renderer draws straight into surface_, so no window is needed and the
        // result can be read as ordinary memory.
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr);
        ASSERT_TRUE(sky::CopyShippedCatalogues());
        eng::SceneObject& canvas = ActiveScene().CreateObject("Canvas");
        canvas.AddComponent<eng::Canvas>();
        figure_ = &ActiveScene().CreateObject("Figure", &canvas);
        // The pivot lies 295 design units above the feet, so the object is raised by 295 * 2.2 =
        // 649 units, to y = 209, which puts the feet at kFeet. RegionPixels relies on this
        // placement.
        figure_->SetLocalPosition({kFeet.x, kFeet.y + 295.0f * kScale});
        figure_->SetLocalScale({kScale, kScale});
        auto& sprite = figure_->AddComponent<eng::Sprite>("Character/Figure", Vec2{300, 360});
        sprite.pivot = {0.5f, 295.0f / 360.0f};
        ball_ = &ActiveScene().CreateObject("Ball", &canvas);
        // BallPixels repeats this position and depends on the size of 240 on the next line; change
        // them together.
        ball_->SetLocalPosition({600.0f, 200.0f});
        ball_->AddComponent<eng::Sprite>("Ball/Ball", Vec2{240, 240});
        scene_ = std::make_unique<sky::sdl::SceneRenderer>(renderer_);
    }
    void TearDown() override {
        // Torn down in reverse order of creation: the scene renderer was given renderer_, and
        // renderer_ draws into surface_, so each must go before what it uses.
        scene_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        EngineFixture::TearDown();
    }

    using Frame = std::vector<std::uint32_t>;
    using Mask = std::vector<std::size_t>;

    /// The frame with the figure in `look` and the ball in its ball; `paint` may repaint the
    /// figure's palette before the frame is drawn.
    Frame Draw(const SkinsData& look, const std::function<void(eng::Palette&)>& paint = {}) {
        // Dresses the figure afresh on every call, so nothing worn in an earlier frame carries
        // over and the order of Draw calls does not matter.
        CharacterSkinManager skins(figure_);
        skins.SetupSkins(look);
        skins.SetBall(ball_, look.ballId);
        // Has to follow SetupSkins: the fixture adds no palette itself, and colours painted
        // earlier could be replaced by those of the outfit.
        if (paint) paint(*figure_->GetComponent<eng::Palette>());
        scene_->Draw(Engine(), {0, 0, kWidth, kHeight});
        Frame pixels(static_cast<std::size_t>(kWidth * kHeight));
        // Copied row by row because a surface row may be padded: its pitch can be more than the
        // 640 * 4 = 2560 bytes of pixels.
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&pixels[static_cast<std::size_t>(y * kWidth)],
                        static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch, kWidth * 4);
        return pixels;
    }
    static bool Differs(std::uint32_t a, std::uint32_t b) {
        // Compares the three low bytes and leaves out the top one, which is alpha on a
        // little-endian machine. One channel more than 8 apart is enough: 100 against 108 counts
        // as equal, 100 against 109 does not.
        for (int shift = 0; shift < 24; shift += 8) {
            const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
            if (std::abs(ca - cb) > 8) return true;
        }
        return false;
    }
    /// The pixels where two frames differ.
    static Mask Changed(const Frame& a, const Frame& b) {
        Mask out;
        // Runs upwards through the frame, so the mask comes out sorted; the binary search in the
        // wear test needs that.
        for (std::size_t i = 0; i < a.size(); ++i)
            if (Differs(a[i], b[i])) out.push_back(i);
        return out;
    }
    /// Of `mask`, the pixels where two frames differ.
    static int Differing(const Frame& a, const Frame& b, const Mask& mask) {
        int n = 0;
        for (std::size_t i : mask) n += Differs(a[i], b[i]) ? 1 : 0;
        return n;
    }
    /// Where the part is drawn: what changes when all its colours go from one to another.
    Mask PartPixels(const PartKeys& part) {
        auto paint = [&](eng::Color c) {
            // The colour is captured by value because this inner function outlives the call that
            // made it; part can be a reference since it lasts as long as PartPixels.
            return [&part, c](eng::Palette& p) {
                p.Set(part.main, c);
                p.Set(part.pattern, c);
                p.Set(part.trim, c);
            };
        };
        const SkinsData look = CharacterSkinManager::GetDefaultSkins();
        // Magenta and green are opposite in all three channels, 255 apart, so even an edge pixel
        // that blends in about 4% of the part differs by some 10 and passes the limit of 8.
        return Changed(Draw(look, paint(eng::Color::Hex(0xFF00FF))),
                       Draw(look, paint(eng::Color::Hex(0x00FF00))));
    }
    static Mask RegionPixels(const Region& r) {
        // Converts canvas units to pixels, dropping the fraction. Canvas coordinates start at the
        // centre of the picture, hence the half width and half height added below.
        auto px = [](float court) { return static_cast<int>(court / kUnitsPerPixel); };
        const int x0 = kWidth / 2 + px(kFeet.x + r.x0 * kScale),
                  x1 = kWidth / 2 + px(kFeet.x + r.x1 * kScale);
        // Canvas y points up and rows count down, so the region's upper edge gives the first row.
        // For kHead: -440 + 310 * 2.2 = 242 units, 80 pixels, row 180 - 80 = 100.
        const int y0 = kHeight / 2 - px(kFeet.y + r.y1 * kScale),
                  y1 = kHeight / 2 - px(kFeet.y + r.y0 * kScale);
        Mask out;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) out.push_back(static_cast<std::size_t>(y * kWidth + x));
        return out;
    }
    static Mask BallPixels() {
        // 600 units are 200 pixels, so the centre is at column 520; 200 units are 66 whole pixels,
        // so it is at row 114.
        const int cx = kWidth / 2 + static_cast<int>(600.0f / kUnitsPerPixel);
        const int cy = kHeight / 2 - static_cast<int>(200.0f / kUnitsPerPixel);
        Mask out;
        // The sprite is 240 / 3 = 80 pixels wide, 40 to each side of the centre; 45 leaves a
        // margin of 5 for the edge and the rounding. The mask holds 90 * 90 = 8100 pixels.
        for (int y = cy - 45; y < cy + 45; ++y)
            for (int x = cx - 45; x < cx + 45; ++x) out.push_back(static_cast<std::size_t>(y * kWidth + x));
        return out;
    }
    // The default outfit with one item exchanged, so a frame of it can be compared with the
    // default frame and only that item is in question.
    static SkinsData Wearing(SkinType type, const std::string& id) {
        return CharacterSkinManager::Wearing(CharacterSkinManager::GetDefaultSkins(), type, id);
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    eng::SceneObject* figure_ = nullptr;
    eng::SceneObject* ball_ = nullptr;
    std::unique_ptr<sky::sdl::SceneRenderer> scene_;
};

// A part and the id of an item to put on. The item has to look different from the default one, or
// the wear test finds no change and fails.
struct WearCase {
    PartKeys part;
    const char* other;
};

// Adds the parameter as a separate interface, because OutfitDrawing is also used by a plain TEST_F
// and has no parameter itself.
class OutfitWearTest : public OutfitDrawing, public ::testing::WithParamInterface<WearCase> {};

TEST_P(OutfitWearTest, AnItemChangesThePictureOnlyWhereItIs) {
    const WearCase& c = GetParam();
    const Mask part = PartPixels(c.part);
    // Keeps the shares below meaningful: with only a handful of pixels, a fifth and a fiftieth
    // would both round down to 0.
    ASSERT_GT(part.size(), 100u) << "the " << c.part.name << " is on the picture";
    const Frame before = Draw(CharacterSkinManager::GetDefaultSkins());
    const Frame after = Draw(Wearing(c.part.type, c.other));
    const Mask changed = Changed(before, after);
    // For a part of 1000 pixels, more than 200 have to change here, and at most 20 may change
    // outside it below.
    EXPECT_GT(Differing(before, after, part), static_cast<int>(part.size()) / 5)
        << "the " << c.part.name << " looks the same in item " << c.other;
    // Outside the part only the rim of its outline may shift by a shade.
    int outside = 0;
    for (std::size_t i : changed) outside += std::binary_search(part.begin(), part.end(), i) ? 0 : 1;
    EXPECT_LE(outside, static_cast<int>(part.size()) / 50)
        << "pixels beyond the " << c.part.name << " changed";
    EXPECT_EQ(Differing(before, after, BallPixels()), 0) << "the ball stays";
}

INSTANTIATE_TEST_SUITE_P(Parts, OutfitWearTest,
                         ::testing::Values(WearCase{kShirt, "7"}, WearCase{kShorts, "4"},
                                           WearCase{kSocks, "9"}, WearCase{kBumps, "12"}),
                         [](const ::testing::TestParamInfo<WearCase>& p) {
                             // The name becomes part of the test's name, so it may hold only
                             // letters, digits and underscores and must be unique in the suite.
                             return std::string(p.param.part.name);
                         });

TEST_F(OutfitDrawing, ACharacterChangesTheHeadAndABallSkinTheBall) {
    const SkinsData base = CharacterSkinManager::GetDefaultSkins();
    const Frame before = Draw(base);
    const Frame other = Draw(Wearing(SkinType::HEAD, "3-5"));
    const Mask head = RegionPixels(kHead);
    EXPECT_GT(Differing(before, other, head), static_cast<int>(head.size()) / 5);
    EXPECT_EQ(Differing(before, other, BallPixels()), 0);

    const Frame ball = Draw(Wearing(SkinType::BALL, "4"));
    EXPECT_GT(Differing(before, ball, BallPixels()), static_cast<int>(BallPixels().size()) / 4);
    // Differing counts a subset of what Changed finds, so equal totals mean that no changed pixel
    // lies outside the ball's square.
    EXPECT_EQ(Changed(before, ball).size(), static_cast<std::size_t>(Differing(before, ball, BallPixels())))
        << "only the ball changes";
}

// One kind of item to compare within itself. An empty part means the place is known from the
// layout, so no palette keys are needed to find it.
struct KindCase {
    const char* name;
    SkinType type;
    std::optional<PartKeys> part;  ///< none: the head (characters) or the ball
};

class OutfitKindTest : public OutfitDrawing, public ::testing::WithParamInterface<KindCase> {};

TEST_P(OutfitKindTest, EveryItemOfAPartCanBeToldFromEveryOther) {
    const KindCase& c = GetParam();
    const auto items = sky::ProfileManager::Instance().GetSkinItemsParams(c.type);
    // Ties the two sources together: if the catalogue returned fewer items than the manager
    // counts, the comparison below would quietly cover less.
    ASSERT_EQ(static_cast<int>(items.size()), CharacterSkinManager::GetItemsCount(c.type));
    // Parts with palette keys are located by recolouring them; the ball and the head use fixed
    // rectangles.
    const Mask where = c.part                     ? PartPixels(*c.part)
                       : c.type == SkinType::BALL ? BallPixels()
                                                  : RegionPixels(kHead);
    std::vector<Frame> frames;
    // Each item is drawn once and the frames are kept, so 12 items would take 12 drawings for
    // their 66 comparisons.
    for (const auto& item : items) frames.push_back(Draw(Wearing(c.type, item.id)));
    // At a glance: a tenth of the part's pixels at least.
    const int enough = static_cast<int>(where.size()) / 10;
    // Starting j after i visits each pair once and never compares an item with itself.
    for (std::size_t i = 0; i < frames.size(); ++i)
        for (std::size_t j = i + 1; j < frames.size(); ++j)
            EXPECT_GT(Differing(frames[i], frames[j], where), enough)
                << items[i].id << " and " << items[j].id << " look alike";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, OutfitKindTest,
                         ::testing::Values(KindCase{"Characters", SkinType::HEAD, std::nullopt},
                                           KindCase{"Shirts", SkinType::SHIRT, kShirt},
                                           KindCase{"Shorts", SkinType::SHORTS, kShorts},
                                           KindCase{"Socks", SkinType::SOCKS, kSocks},
                                           KindCase{"Bumps", SkinType::BUMPS, kBumps},
                                           KindCase{"Balls", SkinType::BALL, std::nullopt}),
                         [](const ::testing::TestParamInfo<KindCase>& p) {
                             return std::string(p.param.name);
                         });

// Asks the art registry by name only, so it needs neither the engine nor a renderer. Body types
// and heads are both numbered from 1.
TEST(OutfitArt, EveryHeadPortraitAndMouthIsAPicture) {
    const auto& art = sky::sdl::ArtRegistry::Default();
    for (int type = 1; type <= CharacterSkinManager::BODY_TYPES_COUNT; ++type) {
        const std::string id = std::to_string(type);
        EXPECT_TRUE(art.Has(CharacterSkinManager::GetMouthPicture(id)));
        for (int head = 1; head <= CharacterSkinManager::GetHeadsCount(id); ++head)
            EXPECT_TRUE(art.Has(CharacterSkinManager::GetHeadPicture(id, std::to_string(head))))
                << id << "-" << head;
    }
    // The coach has an id of its own, so its single head is checked by itself.
    EXPECT_TRUE(art.Has(CharacterSkinManager::GetHeadPicture(CharacterSkinManager::COACH_TYPE_ID, "1")));
}

}  // namespace
