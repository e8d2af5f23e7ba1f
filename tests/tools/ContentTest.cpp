// The generated content as the game finds it: the real asset store over the source assets and
// the build's generated folder.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "support/EngineFixture.h"

using engine::Sprite;

namespace {

// Block kinds that come as a ramp of eight pictures, numbered 0 to 7, each with a particle colour
// table of the same number.
const int kRampKinds[] = {1100, 1200, 1201, 1202, 1203, 1204};

// Shared by the catalogue, length and waveform tests. The catalogue test also compares the size of
// this list with the "Sound" label, so a sound added to the content must be added here too.
const std::vector<std::string> kSounds = {
    "BGM",           "brick_sfx_15",  "brick_sfx_16", "brick_sfx_17",   "brick_sfx_18",    "brick_sfx_19",
    "Block_Crash_N", "Block_Crash_A", "Block_Break",  "Block_Break_A",  "Object_Add_Ball", "Object_Beam",
    "Item_Add_Ball", "Item_Rocket",   "Item_Undo",    "Stage_DownLine", "Stage_TurnScore", "Result_Clear",
    "Result_Fail",   "Warning"};

// One sprite expected in an atlas; `sliced` says whether it must carry a border for stretching.
struct AtlasName {
    const char* atlas;
    const char* name;
    bool sliced;
};
// Each entry must exist, but extra sprites in these atlases go unnoticed, unlike in the digits
// atlas, whose count is checked exactly.
const AtlasName kUiNames[] = {
    {"UICommon", "Icon_Jewel", false},
    {"UICommon", "Icon_Box_01_Open", false},
    {"UICommon", "Icon_Box_01_Close", false},
    {"UICommon", "Icon_Box_02_Open", false},
    {"UICommon", "Icon_Box_02_Close", false},
    {"UICommon", "Icon_Box_03_Open", false},
    {"UICommon", "Icon_Box_03_Close", false},
    {"UICommon", "Panel", true},
    {"UICommon", "Button_Green", true},
    {"UICommon", "Button_Blue", true},
    {"UICommon", "Button_Red", true},
    {"UICommon", "Button_Gray", true},
    {"UICommon", "Star_On", false},
    {"UICommon", "Star_Off", false},
    {"UICommon", "Icon_Close", false},
    {"UICommon", "Icon_Pause", false},
    {"UICommon", "Icon_Settings", false},
    {"UICommon", "Icon_Lock", false},
    {"UICommon", "Gauge_Back", true},
    {"UICommon", "Gauge_Fill", true},
    {"UICommon", "Toggle_On", false},
    {"UICommon", "Toggle_Off", false},
    {"UICommon", "Slider_Handle", false},
    {"UICommon", "Circle", false},
    {"UICommon", "White", false},
    {"UIGame", "Icon_AddBall", false},
    {"UIGame", "Icon_Laser", false},
    {"UIGame", "Icon_Missile", false},
    {"UIGame", "Icon_Rewind", false},
    {"UIGame", "Icon_Down", false},
    {"UIGame", "Icon_Speed", false},
    {"UIGame", "Warning_Bar", true},
    {"UIRank", "Rank_1", false},
    {"UIRank", "Rank_2", false},
    {"UIRank", "Rank_3", false},
    {"UIRank", "Rank_Frame", true},
};

// The columns of BallData.csv used here: the first, third and fourth. `pixel` is the ball's
// diameter in hundredths of a unit.
struct BallRow {
    int id;
    std::string spriteName;
    int pixel;
};

/// Alpha (0..255) of a sprite's pixel, x and y from the sprite rect's top-left.
int alphaAt(const Sprite& s, int x, int y) {
    const auto& tex = *s.texture;
    // The sprite may be a part of a larger texture, so its rect's corner is added before indexing.
    int px = static_cast<int>(s.rect.x) + x, py = static_cast<int>(s.rect.y) + y;
    // Pixels are rows of four bytes with alpha last: in a texture 64 wide, pixel (2, 1) has its
    // alpha at (1 * 64 + 2) * 4 + 3 = 267.
    return tex.pixels()[(static_cast<size_t>(py) * tex.width() + px) * 4 + 3];
}

/// Pixels per unit of the field as the 720 x 1280 view draws it: field pictures are stored at it.
constexpr float kFieldPpu = 100.f;

/// Alpha of the pixel at (fx, fy), fractions of the sprite rect from its top-left.
int alphaAtShare(const Sprite& s, float fx, float fy) {
    // The product is cut to a whole pixel: 0.07 of a 78-pixel side gives 5.46, so pixel 5. Shares
    // must stay below 1, because 1 would land just past the rect.
    return alphaAt(s, static_cast<int>(fx * s.rect.width), static_cast<int>(fy * s.rect.height));
}

/// Whether any pixel of the sprite's rect is visible.
bool inked(const Sprite& s) {
    // Stops at the first pixel that is not fully transparent, so a blank picture is the slowest
    // case.
    for (int y = 0; y < static_cast<int>(s.rect.height); ++y)
        for (int x = 0; x < static_cast<int>(s.rect.width); ++x)
            if (alphaAt(s, x, y) > 0) return true;
    return false;
}

class ContentTest : public EngineTest {
  protected:
    void SetUp() override { app.GetSystem<engine::AudioSystem>(); }  // teaches the store "audio"
    engine::AssetStore& store() { return app.assets(); }

    // Reads the ball table from the store under test. A missing table yields no rows rather than
    // an error, lines with fewer than four cells are skipped, and std::stoi throws if the id or
    // the diameter is not a number. Cells are split at every comma, without support for quoting.
    std::vector<BallRow> balls() {
        std::vector<BallRow> rows;
        std::istringstream in(store().LoadText("Excels/BallData.csv").value_or(""));
        std::string line;
        // Drops the header line, whose cells are not numbers to convert.
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::vector<std::string> cells;
            std::istringstream ss(line);
            for (std::string c; std::getline(ss, c, ',');) cells.push_back(c);
            if (cells.size() >= 4) rows.push_back({std::stoi(cells[0]), cells[2], std::stoi(cells[3])});
        }
        return rows;
    }
};

}  // namespace

// Works in two steps: every expected address must be present, then the label counts catch
// additions or omissions that a presence check cannot see.
TEST_F(ContentTest, CatalogueListsEveryGeneratedAddress) {
    std::vector<std::string> expected = {"Block/1130.png",
                                         "Block/1130_Frame.png",
                                         "Block/1131.png",
                                         "SpriteAtlas/Digits.spriteatlas",
                                         "SpriteAtlas/UICommon.spriteatlas",
                                         "SpriteAtlas/UIGame.spriteatlas",
                                         "SpriteAtlas/UIRank.spriteatlas"};
    // Adds 6 kinds times 8 pictures, and as many colour tables. The table names have a zero before
    // the digit, as in "1100_ParticleColor_07", while the picture is "1100_7.png".
    for (int kind : kRampKinds)
        for (int i = 0; i < 8; ++i) {
            expected.push_back("Block/" + std::to_string(kind) + "_" + std::to_string(i) + ".png");
            expected.push_back("ColorTable/Block/" + std::to_string(kind) + "_ParticleColor_0" +
                               std::to_string(i));
        }
    auto rows = balls();
    // Thirteen rows go with the ball colour tables 0 to 12 expected below. Asserting the count
    // here also keeps an unreadable table from passing as an empty list.
    ASSERT_EQ(rows.size(), 13u);
    for (const auto& b : rows) expected.push_back("Sprite/Ball/" + b.spriteName + ".png");
    for (int id = 0; id <= 12; ++id) expected.push_back("ColorTable/Ball/" + std::to_string(id));
    for (const char* p : {"dot", "spark", "ring", "square"})
        expected.push_back(std::string("Texture/Particle/") + p + ".png");
    for (const auto& s : kSounds) expected.push_back("Sound/" + s);
    // EXPECT rather than ASSERT, so one run reports all the missing addresses.
    for (const auto& a : expected) EXPECT_TRUE(store().Has(a)) << a;

    // The list above has 51 pictures under Block/ (48 in the ramps and three more), so this label
    // is expected to leave one of them out.
    EXPECT_EQ(store().GetAddresses("BlockSprite").size(), 50u);
    EXPECT_EQ(store().GetAddresses("Sound").size(), kSounds.size());
}

TEST_F(ContentTest, BlockPicturesFillTheirCellShapeAtTheSizeTheFieldDrawsThem) {
    // One cell is 0.78 units; each picture is inked where its kind is solid and clear where not.
    struct Probe {
        int kind;
        float solidX, solidY, clearX, clearY;  // shares of the picture from its top-left
    };
    // Vertical shares grow downwards, so (0.2, 0.8) is near the bottom left. A negative clear
    // share means the kind fills its cell and has no clear spot to test. For the circle, 0.02 of
    // 78 is pixel 1, in the corner outside the curve.
    const Probe probes[] = {
        {1100, 0.5f, 0.5f, -1.f, -1.f}, {1200, 0.2f, 0.8f, 0.8f, 0.2f},    // bottom-left filled
        {1201, 0.8f, 0.8f, 0.2f, 0.2f}, {1202, 0.8f, 0.2f, 0.2f, 0.8f},    // bottom-right, top-right
        {1203, 0.2f, 0.2f, 0.8f, 0.8f}, {1204, 0.5f, 0.5f, 0.02f, 0.02f},  // top-left, circle
    };
    // Stored at the field's density, so the software renderer copies them unscaled.
    const float cellPixels = 0.78f * kFieldPpu;
    for (const Probe& p : probes)
        for (int i = 0; i < 8; ++i) {
            std::string address = "Block/" + std::to_string(p.kind) + "_" + std::to_string(i) + ".png";
            SCOPED_TRACE(address);
            auto s = store().Load<Sprite>(address);
            ASSERT_TRUE(s);
            EXPECT_NEAR(s->size().x, 0.78f, 1e-4f);
            EXPECT_NEAR(s->size().y, 0.78f, 1e-4f);
            // Exact comparison works because 0.78f * 100.f rounds to exactly 78 in float.
            EXPECT_EQ(s->rect.width, cellPixels);
            EXPECT_EQ(alphaAtShare(*s, p.solidX, p.solidY), 255);
            if (p.clearX >= 0.f) {
                EXPECT_EQ(alphaAtShare(*s, p.clearX, p.clearY), 0);
            }
        }
    // The ramp runs from a cool weakest to a hot strongest picture.
    auto weak = store().Load<Sprite>("Block/1100_0.png"), strong = store().Load<Sprite>("Block/1100_7.png");
    ASSERT_TRUE(weak && strong);
    const auto& w = weak->texture->pixels();
    const auto& h = strong->texture->pixels();
    const auto half = static_cast<size_t>(cellPixels / 2.f);
    // Byte offset of the middle pixel: with half = 39 and rows of 78 it is (39 * 78 + 39) * 4 =
    // 12324. This takes the picture to be the whole texture, with no rect offset as in alphaAt().
    // Offset 0 from there is red and 2 is blue.
    size_t centre = (half * static_cast<size_t>(cellPixels) + half) * 4u;
    EXPECT_GT(w[centre + 2], w[centre + 0]) << "weakest is bluer than red";
    EXPECT_GT(h[centre + 0], h[centre + 2]) << "strongest is redder than blue";
    for (const char* special : {"Block/1130.png", "Block/1131.png"}) {
        auto s = store().Load<Sprite>(special);
        ASSERT_TRUE(s) << special;
        EXPECT_NEAR(s->size().x, 0.78f, 1e-4f) << special;
        EXPECT_EQ(s->rect.width, cellPixels) << special;
        EXPECT_EQ(alphaAtShare(*s, 0.5f, 0.5f), 255) << special;
    }
    // The fixed block's rim: inked along the edge, clear over the number.
    auto frame = store().Load<Sprite>("Block/1130_Frame.png");
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->size().x, 0.78f, 1e-4f);
    // The probes are pixel (39, 5) on the rim, (39, 39) in the middle and (0, 39) in the outermost
    // column, so the rim has to start a little inside the picture's edge.
    EXPECT_EQ(alphaAtShare(*frame, 0.5f, 0.07f), 255);
    EXPECT_EQ(alphaAtShare(*frame, 0.5f, 0.5f), 0);
    EXPECT_EQ(alphaAtShare(*frame, 0.f, 0.5f), 0);
}

// Each ball's size comes from the same table the game content carries, so a changed diameter needs
// a regenerated picture but no edit here. The number of rows is asserted in the catalogue test.
TEST_F(ContentTest, BallSpritesAreTheirTableDiameter) {
    for (const auto& b : balls()) {
        SCOPED_TRACE(b.spriteName);
        auto s = store().Load<Sprite>("Sprite/Ball/" + b.spriteName + ".png");
        ASSERT_TRUE(s);
        // A diameter of 20, for example, must give a sprite 0.2 units wide and, below, exactly 20
        // pixels across.
        EXPECT_NEAR(s->size().x, b.pixel * 0.01f, 1e-4f);
        EXPECT_NEAR(s->size().y, b.pixel * 0.01f, 1e-4f);
        EXPECT_EQ(s->rect.width, static_cast<float>(b.pixel)) << "a pixel a hundredth: the field's density";
        // Any visible alpha will do here, so a translucent ball passes, while the corner pixel
        // must be fully clear because the ball is round.
        EXPECT_GT(alphaAtShare(*s, 0.5f, 0.5f), 0) << "the centre is drawn";
        EXPECT_EQ(alphaAt(*s, 0, 0), 0) << "the corner is clear";
    }
}

TEST_F(ContentTest, AtlasesHoldTheNamedSprites) {
    auto digits = store().Load<engine::SpriteAtlas>("SpriteAtlas/Digits.spriteatlas");
    ASSERT_TRUE(digits);
    // Eleven sprites named "0" to "10", hence the inclusive loop below. The exact count means that
    // a further sprite in this atlas fails the test.
    ASSERT_EQ(digits->spriteCount(), 11);
    for (int i = 0; i <= 10; ++i) {
        auto s = digits->GetSprite(std::to_string(i));
        ASSERT_TRUE(s) << i;
        EXPECT_NEAR(s->size().x, 0.14f, 1e-4f) << i;
        EXPECT_NEAR(s->size().y, 0.20f, 1e-4f) << i;
        EXPECT_TRUE(inked(*s)) << i;
    }
    for (const AtlasName& n : kUiNames) {
        // Builds a sub-asset address such as "SpriteAtlas/UICommon.spriteatlas[Panel]", so this
        // covers the store's bracket lookup as well as the atlas contents.
        std::string address = std::string("SpriteAtlas/") + n.atlas + ".spriteatlas[" + n.name + "]";
        auto s = store().Load<Sprite>(address);
        ASSERT_TRUE(s) << address;
        EXPECT_TRUE(inked(*s)) << address;
        bool hasBorder = s->border[0] > 0 || s->border[1] > 0 || s->border[2] > 0 || s->border[3] > 0;
        // Checked both ways: a sliced sprite without a border fails, and so does a plain sprite
        // that has one.
        EXPECT_EQ(hasBorder, n.sliced) << address;
        if (hasBorder) {
            // Opposite borders must leave some width and height between them, or there would be no
            // middle part to stretch.
            EXPECT_LT(s->border[0] + s->border[2], s->rect.width) << address;
            EXPECT_LT(s->border[1] + s->border[3], s->rect.height) << address;
        }
    }
}

TEST_F(ContentTest, ColourTablesAreNamedAsTheGameLooksThemUp) {
    for (int id = 0; id <= 12; ++id) {
        auto t = store().LoadJson("ColorTable/Ball/" + std::to_string(id));
        ASSERT_TRUE(t) << id;
        // The loaded table's name must be the last part of its address, without the folder.
        EXPECT_EQ(t->name, std::to_string(id));
        ASSERT_TRUE(t->data["array"].is_array());
        ASSERT_EQ(t->data["array"].size(), 10u) << id;
        for (const auto& c : t->data["array"]) {
            engine::Color col;
            // is_string() comes first so that && skips get<std::string>() on a value of another
            // type, and the test reports a failure for that entry.
            EXPECT_TRUE(c.is_string() && engine::Color::TryParseHtml(c.get<std::string>().c_str(), col))
                << id;
        }
    }
    for (int kind : kRampKinds)
        for (int i = 0; i < 8; ++i) {
            std::string name = std::to_string(kind) + "_ParticleColor_0" + std::to_string(i);
            auto t = store().LoadJson("ColorTable/Block/" + name);
            ASSERT_TRUE(t) << name;
            EXPECT_EQ(t->name, name);
            // Each block table needs these three keys, each holding a colour that the engine's
            // HTML parser accepts.
            for (const char* key : {"line", "hit_01", "hit_02"}) {
                engine::Color col;
                EXPECT_TRUE(t->data.contains(key) && t->data[key].is_string() &&
                            engine::Color::TryParseHtml(t->data[key].get<std::string>().c_str(), col))
                    << name << " " << key;
            }
        }
}

TEST_F(ContentTest, SoundsLoadUnderTheirNamesWithSensibleLengths) {
    for (const auto& name : kSounds) {
        auto clip = store().Load<engine::AudioClip>("Sound/" + name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->name(), name);
        EXPECT_EQ(clip->channels(), 1) << name;
        // The music has its own range, since the limit for effects, 2.5 seconds, is far below its
        // minimum of 20.
        if (name == "BGM") {
            EXPECT_GE(clip->length(), 20.f);
            EXPECT_LE(clip->length(), 60.f);
        } else {
            EXPECT_GE(clip->length(), 0.03f) << name;
            EXPECT_LE(clip->length(), 2.5f) << name;
        }
    }
    auto crash = store().Load<engine::AudioClip>("Sound/Block_Crash_N");
    ASSERT_TRUE(crash);
    EXPECT_LE(crash->length(), 0.1f) << "the hit tick repeats constantly and must stay short";
}

TEST_F(ContentTest, MusicLoopsWithoutAClickAndNoSoundClips) {
    for (const auto& name : kSounds) {
        auto clip = store().Load<engine::AudioClip>("Sound/" + name);
        ASSERT_TRUE(clip) << name;
        SDL_AudioSpec spec{};
        Uint8* pcm = nullptr;
        Uint32 bytes = 0;
        // SDL reads straight from the clip's encoded bytes without copying them, so `clip` has to
        // stay alive until the WAV is decoded.
        SDL_RWops* rw = SDL_RWFromConstMem(clip->encoded().data(), static_cast<int>(clip->encoded().size()));
        // The argument 1 makes SDL close `rw` itself, on failure too, so it must not be closed
        // again here.
        ASSERT_TRUE(rw && SDL_LoadWAV_RW(rw, 1, &spec, &pcm, &bytes)) << name;
        ASSERT_EQ(spec.format, AUDIO_S16LSB) << name;
        // Two bytes a sample, which holds because the format was just asserted to be 16-bit. The
        // samples are copied so that SDL's buffer can be freed before the checks that may leave
        // the function.
        std::vector<int16_t> s(bytes / 2);
        std::memcpy(s.data(), pcm, s.size() * 2);
        SDL_FreeWAV(pcm);
        ASSERT_GT(s.size(), 2u) << name;
        int peak = 0;
        // Widened to int before taking the absolute value, because 32768, the magnitude of the
        // lowest sample, does not fit in int16_t.
        for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_LT(peak, 32000) << name << " reaches full scale";
        EXPECT_GT(peak, 8000) << name << " is nearly silent";
        if (name == "BGM") {
            // Played looping: the step from the last sample back to the first is no bigger than
            // the steps around it.
            size_t window = static_cast<size_t>(spec.freq / 10);
            // Starts at 1 so that a seam step of one level still passes when the music is flat
            // around it.
            int nearby = 1;
            // Finds the largest step between neighbouring samples in the first and last tenth of a
            // second: at 44100 Hz, `window` is 4410. With i = 1 the second difference is between
            // the last two samples. Neighbouring values are consecutive in time only for mono
            // sound, which the length test asserts, along with a duration far longer than the
            // window.
            for (size_t i = 1; i < window; ++i)
                nearby = std::max(
                    {nearby, std::abs(s[i] - s[i - 1]), std::abs(s[s.size() - i] - s[s.size() - i - 1])});
            EXPECT_LE(std::abs(s.front() - s.back()), nearby) << "the loop seam clicks";
        } else {
            // An effect starts from and returns to silence, so its first and last samples are
            // themselves the jump that would be heard. The limit of 200 is about 0.6 percent of
            // full scale.
            EXPECT_LT(std::abs(s.front()), 200) << name << " starts with a click";
            EXPECT_LT(std::abs(s.back()), 200) << name << " ends with a click";
        }
    }
}
