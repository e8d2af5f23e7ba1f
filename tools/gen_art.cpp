// Draws the game's pictures into the generated content folder and lists them in a catalogue
// fragment; also writes contact_sheet.png (not catalogued) to review the art at a glance.
//   gen_art --out <generated> --balls <BallData.csv> --font <bold.ttf> --fragment <art.json>

#include <SDL.h>
#include <SDL_ttf.h>

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "AtlasBuilder.h"
#include "BallArt.h"
#include "BlockArt.h"
#include "Catalog.h"
#include "ColorTables.h"
#include "ContactSheet.h"
#include "DigitArt.h"
#include "KindArt.h"
#include "MenuArt.h"
#include "Palette.h"
#include "Parallel.h"
#include "ParticleArt.h"
#include "UiArt.h"

using namespace content;

namespace {

struct Options {
    std::string out, balls, font, fragment;
};

// Reads the arguments as flag and value pairs, in free order; a repeated flag keeps its last value
// and an unknown one fails at once.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i], v = argv[i + 1];
        if (k == "--out")
            o.out = v;
        else if (k == "--balls")
            o.balls = v;
        else if (k == "--font")
            o.font = v;
        else if (k == "--fragment")
            o.fragment = v;
        else
            return false;
    }
    // All four paths are required. A last flag without its value never enters the loop, so `--out
    // a --balls b --font c --fragment` leaves `fragment` empty and is refused here.
    return !o.out.empty() && !o.balls.empty() && !o.font.empty() && !o.fragment.empty();
}

// One ball to draw: `id` also picks its colour table, `spriteName` becomes the picture's file name
// and `pixel` is the size handed to the drawing code.
struct BallRow {
    int id = 0;
    std::string spriteName;
    int pixel = 0;
};

/// The ball table's id, spriteName and pixel columns; rows that do not parse are skipped.
std::vector<BallRow> readBalls(const std::string& path) {
    // A file that cannot be opened gives no lines and so an empty list, which main reports as
    // having no balls.
    std::ifstream in(path);
    std::vector<BallRow> rows;
    std::string line;
    // The first line is dropped unread, so a table without a header would lose its first ball.
    std::getline(in, line);  // header: id,radius,spriteName,pixel,...
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        // A plain split at commas: quotes have no meaning here, so a quoted cell with a comma in
        // it would shift the columns after it.
        for (std::string cell; std::getline(ss, cell, ',');) cells.push_back(cell);
        // Index 3 is read below, so blank and short lines have to leave here; they do so without a
        // message.
        if (cells.size() < 4) continue;
        BallRow r;
        // std::stoi throws on text without a leading number and on values too big for an int.
        // Catching it per row means that a bad line costs only its own ball.
        try {
            r.id = std::stoi(cells[0]);
            r.pixel = std::stoi(cells[3]);
        } catch (...) {
            std::fprintf(stderr, "gen_art: ball row '%s' skipped\n", line.c_str());
            continue;
        }
        r.spriteName = cells[2];
        // Strips the carriage return or blanks a cell may end with, which would otherwise get into
        // the file name. The cast is needed because isspace is undefined for negative char values.
        while (!r.spriteName.empty() && std::isspace(static_cast<unsigned char>(r.spriteName.back())))
            r.spriteName.pop_back();
        if (!r.spriteName.empty() && r.pixel > 0) rows.push_back(r);
    }
    return rows;
}

/// Pictures to draw, all at once on several threads; each is then read back by its index.
class Pictures {
  public:
    // Queues a drawing and returns its index. Jobs are only ever appended, so the index stays
    // good, but there is no canvas behind it until DrawAll has run.
    size_t Add(std::function<Canvas()> draw) {
        jobs_.push_back(std::move(draw));
        return jobs_.size() - 1;
    }
    // The results are sized before the threads start, so each job fills its own slot and the
    // vector never moves under them. Jobs may run at the same time: they must not change shared
    // state, and what they capture by reference must outlive this call.
    void DrawAll() {
        done_.resize(jobs_.size());
        Parallel::For(jobs_.size(), [&](size_t i) { done_[i] = jobs_[i](); });
    }
    // Valid only after DrawAll, with no range check. The Writer keeps pointers to these canvases,
    // so DrawAll must not run again between queuing a picture there and Flush.
    const Canvas& operator[](size_t i) const { return done_[i]; }

  private:
    std::vector<std::function<Canvas()>> jobs_;
    // Same indexes as `jobs_`.
    std::vector<Canvas> done_;
};

/// Pixels per unit the game draws the field at: its 720 x 1280 view shows 12.8 units top to
/// bottom. Field pictures (blocks, balls, particles) are drawn finer for their detail and stored
/// at this density, so a software renderer copies them as they are instead of scaling each one
/// every frame.
constexpr float kFieldPpu = 100.f;

/// Writes files into the generated folder and lists them, in a fixed order, in the catalogue.
class Writer {
  public:
    explicit Writer(std::string out) : out_(std::move(out)) {}
    Catalog catalog;

    // Only queues the picture: its address is kept and the file is written in Flush, so `c` must
    // live until then and must not be a temporary.
    void Sprite(const std::string& address, const Canvas& c, float ppu,
                const std::vector<std::string>& labels) {
        pngs_.push_back({out_ + "/" + address, &c});
        // The catalogue entry is made here, on the calling thread, which keeps the list in call
        // order however the parallel writes finish.
        catalog.Add(address, address, "sprite", labels, {{"ppu", ppu}});
    }
    /// A picture drawn at `ppu`, stored reduced to the field's pixels per unit.
    void FieldSprite(const std::string& address, const Canvas& c, float ppu,
                     const std::vector<std::string>& labels) {
        // The reduction is a whole number: a picture drawn at 400 pixels per unit is reduced by
        // lround(400 / 100) = 4. `ppu` should be a multiple of kFieldPpu, or the density recorded
        // in the next step would not match the stored pixels.
        reduced_.push_back(c.Reduced(static_cast<int>(std::lround(ppu / kFieldPpu))));
        Sprite(address, reduced_.back(), kFieldPpu, labels);
    }
    void Json(const std::string& address, const nlohmann::json& doc) {
        std::string file = address + ".json";
        // Written at once, unlike pictures and atlases. The write stands before `&& ok_` so that
        // an earlier failure does not short-circuit it away.
        ok_ = Catalog::WriteJson(doc, out_ + "/" + file) && ok_;
        catalog.Add(address, file, "json", {"default"});
    }
    /// `address` is "SpriteAtlas/<name>.spriteatlas"; the atlas is written as <name>.json/.png.
    void Atlas(const std::string& address, AtlasBuilder& atlas) {
        // For "SpriteAtlas/UIGame.spriteatlas" the folder is "SpriteAtlas". The file name comes
        // from the builder's own name, so the catalogue points to "SpriteAtlas/UIGame.json" under
        // the .spriteatlas address.
        std::string folder = address.substr(0, address.rfind('/'));
        // Keeps a pointer, so the builder must outlive Flush.
        atlases_.push_back({out_ + "/" + folder, &atlas});
        catalog.Add(address, folder + "/" + atlas.name() + ".json", "spriteatlas", {"SpriteAtlas"});
    }
    /// Writes the queued pictures and atlases (in parallel); false when any write failed.
    bool Flush() {
        // Starts from the result of the JSON writes. It is atomic because several threads may
        // clear it; none sets it back to true, so their order does not matter, and one failed file
        // does not stop the others.
        std::atomic<bool> ok{ok_};
        Parallel::For(atlases_.size(), [&](size_t i) {
            if (!atlases_[i].second->Write(atlases_[i].first)) ok = false;
        });
        Parallel::For(pngs_.size(), [&](size_t i) {
            if (!pngs_[i].second->SavePng(pngs_[i].first)) ok = false;
        });
        return ok;
    }

  private:
    std::string out_;
    // Collects the JSON results only; pictures and atlases report through Flush.
    bool ok_ = true;
    std::vector<std::pair<std::string, const Canvas*>> pngs_;
    // A deque leaves references to its elements valid when more are pushed at the back; a vector
    // would move the canvases and break the queued pointers.
    std::deque<Canvas> reduced_;  // stable addresses for pngs_
    std::vector<std::pair<std::string, AtlasBuilder*>> atlases_;
};

// Kind 2 with index 3 gives "Block/2_3.png".
std::string blockAddress(int kind, int index) {
    return "Block/" + std::to_string(kind) + "_" + std::to_string(index) + ".png";
}

}  // namespace

// Runs in passes that must keep their order: queue the pictures, draw them together, write the
// files, then build the review sheet from the same canvases and save the catalogue. Returns 2 for
// bad arguments and 1 for an empty ball table, a font failure or a failed write.
int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: gen_art --out <dir> --balls <BallData.csv> --font <ttf> --fragment <json>\n");
        return 2;
    }
    std::vector<BallRow> balls = readBalls(o.balls);
    if (balls.empty()) {
        std::fprintf(stderr, "gen_art: no balls in %s\n", o.balls.c_str());
        return 1;
    }
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "gen_art: SDL_ttf: %s\n", TTF_GetError());
        return 1;
    }
    DigitArt digits;
    bool fontOk = digits.Load(o.font);
    // SDL_ttf is shut down before the result is tested, so both outcomes release it. Digits are
    // drawn later, after this point, so Load has to take all it needs from the font.
    TTF_Quit();
    if (!fontOk) return 1;

    // ---- draw ----
    Pictures pic;
    // Eight entries per kind, in the order of kKinds: entry k belongs to kKinds[k / 8] at index k
    // % 8. The writing loop and the sheet both count on this layout.
    std::vector<size_t> ramp;
    for (int kind : BlockArt::kKinds)
        for (int i = 0; i < 8; ++i) ramp.push_back(pic.Add([kind, i] { return BlockArt::Ramp(kind, i); }));
    size_t fix = pic.Add(BlockArt::Fix), fixFrame = pic.Add(BlockArt::FixFrame),
           target = pic.Add(BlockArt::Target);
    // The special kinds and field objects: (address, picture), in contact-sheet order.
    struct KindPicture {
        std::string address;
        // Index into `pic`, as is `under`.
        size_t picture;
        std::optional<size_t> under;  // the sheet shows an overlay on this picture
    };
    std::vector<KindPicture> kinds;
    // Returns the picture's index so that a later overlay can name it as its `under`. That
    // argument affects only the review sheet, not the stored file.
    auto addKind = [&](std::string address, std::function<Canvas()> draw, std::optional<size_t> under = {}) {
        kinds.push_back({"Block/" + address + ".png", pic.Add(std::move(draw)), under});
        return kinds.back().picture;
    };
    // Keys take the odd numbers and locks the even ones: pair 1 gives 1101 and 1102_Lock, pair 5
    // gives 1109 and 1110_Lock.
    for (int pair = 1; pair <= 5; ++pair) {
        addKind(std::to_string(1099 + 2 * pair), [pair] { return KindArt::Key(pair); });
        addKind(
            std::to_string(1100 + 2 * pair) + "_Lock", [pair] { return KindArt::LockOverlay(pair); },
            ramp[3]);
    }
    // Gives 1111_Lock to 1119_Lock, directly after the last pair's 1110_Lock.
    for (int n = 1; n <= 9; ++n)
        addKind(std::to_string(1110 + n) + "_Lock", [n] { return KindArt::OpenLock(n); });
    for (int i = 0; i < 9; ++i)
        addKind("Countdown_" + std::to_string(i), [i] { return KindArt::Countdown(i); });
    for (bool even : {true, false}) {
        std::string id = even ? "1120" : "1121";
        addKind(id, [even] { return KindArt::Ghost(even, false); });
        addKind(id + "_Lock", [even] { return KindArt::Ghost(even, true); });
    }
    addKind("1127", [] { return KindArt::Shutter(false); });
    addKind("1127_Lock", [] { return KindArt::Shutter(true); });
    addKind("1129_Lock", KindArt::ChainOverlay, ramp[5]);
    // For r = 1 this gives 1151 with Range_1_Heal and 1300 with Range_1; for r = 4, 1154 and 1303.
    // The faces do not depend on r, only the marks drawn over them do.
    for (int r = 1; r <= 4; ++r) {
        size_t heal = addKind(std::to_string(1150 + r), [] { return KindArt::RangeFace(true); });
        addKind(
            "Range_" + std::to_string(r) + "_Heal", [r] { return KindArt::RangeMark(r, true); }, heal);
        size_t breaker = addKind(std::to_string(1299 + r), [] { return KindArt::RangeFace(false); });
        addKind(
            "Range_" + std::to_string(r), [r] { return KindArt::RangeMark(r, false); }, breaker);
    }
    addKind("1304", KindArt::RocketBlock);
    addKind("Rocket", KindArt::Rocket);
    addKind("1305", KindArt::Poison);
    addKind("1600", KindArt::Ruby);
    // Gives 1400 to 1402.
    for (int r = 1; r <= 3; ++r) addKind(std::to_string(1399 + r), [r] { return KindArt::Ray(r); });
    addKind("1500", KindArt::ChangeDirection);
    addKind("1501", [] { return KindArt::AddBall(1); });
    addKind("1502", [] { return KindArt::AddBall(2); });
    addKind("1700", KindArt::Big);
    addKind("1123", KindArt::Set);
    // Nineteen shapes fill 1132 to 1150. One more would collide with 1151, the first range block
    // above.
    for (int t = 0; t < 19; ++t) addKind(std::to_string(1132 + t), [t] { return KindArt::Tetra(t); });
    for (const char* name : {"Heart", "Star", "Fish", "House"})
        addKind(std::string("Art_") + name, [name] { return KindArt::Picture(name); });
    // The barrier spans the field (7.02 units).
    addKind("1900", [] { return KindArt::Barrier(static_cast<int>(7.02f * KindArt::kPpu)); });
    // Runs parallel to `balls`: ballPics[i] is the picture of balls[i].
    std::vector<size_t> ballPics;
    for (const auto& b : balls) ballPics.push_back(pic.Add([b] { return BallArt::Draw(b.id, b.pixel); }));
    // `particles` is filled in this order, and the writing loop takes each file name from the
    // entry with the same index.
    const std::pair<const char*, Canvas (*)()> particleDraws[] = {{"dot", ParticleArt::Dot},
                                                                  {"spark", ParticleArt::Spark},
                                                                  {"ring", ParticleArt::Ring},
                                                                  {"square", ParticleArt::Square}};
    std::vector<size_t> particles;
    for (const auto& [name, draw] : particleDraws) particles.push_back(pic.Add(draw));

    // A picture with its name inside an atlas. The border goes to the atlas builder and is four
    // zeros unless one is given.
    struct AtlasItem {
        std::string name;
        size_t picture;
        std::array<float, 4> border;
    };
    std::vector<AtlasItem> digitItems, commonItems, gameItems, rankItems, menuItems;
    auto item = [&](std::vector<AtlasItem>& list, std::string name, std::function<Canvas()> draw,
                    std::array<float, 4> border = {0, 0, 0, 0}) {
        list.push_back({std::move(name), pic.Add(std::move(draw)), border});
    };
    // Eleven pictures, 0 to 10, added in order so that digitItems[d] is the digit d; the sheet's
    // hit points rely on this. `digits` is captured by reference and must live until DrawAll has
    // returned.
    for (int i = 0; i <= 10; ++i)
        item(digitItems, std::to_string(i), [&digits, i] { return digits.Digit(i); });
    item(commonItems, "Icon_Jewel", UiArt::Jewel);
    for (int level = 1; level <= 3; ++level)
        for (bool open : {true, false})
            item(commonItems, "Icon_Box_0" + std::to_string(level) + (open ? "_Open" : "_Close"),
                 [level, open] { return UiArt::Box(level, open); });
    item(commonItems, "Panel", UiArt::Panel, UiArt::kPanelBorder);
    const std::pair<const char*, Rgba> buttons[] = {{"Button_Green", palette::kGreen},
                                                    {"Button_Blue", palette::kBlue},
                                                    {"Button_Red", palette::kRed},
                                                    {"Button_Gray", palette::kGray}};
    // `colour = colour` makes a copy under the same name, because C++17 does not let a lambda
    // capture a structured binding directly.
    for (const auto& [name, colour] : buttons)
        item(
            commonItems, name, [colour = colour] { return UiArt::Button(colour); }, UiArt::kButtonBorder);
    item(commonItems, "Star_On", [] { return UiArt::Star(true); });
    item(commonItems, "Star_Off", [] { return UiArt::Star(false); });
    item(commonItems, "Icon_Close", UiArt::IconClose);
    item(commonItems, "Icon_Pause", UiArt::IconPause);
    item(commonItems, "Icon_Settings", UiArt::IconSettings);
    item(commonItems, "Icon_Lock", UiArt::IconLock);
    for (const auto& icon : UiArt::ToolIcons()) item(commonItems, icon.name, icon.draw);
    item(commonItems, "Gauge_Back", UiArt::GaugeBack, UiArt::kGaugeBorder);
    item(commonItems, "Gauge_Fill", UiArt::GaugeFill, UiArt::kGaugeBorder);
    item(commonItems, "Toggle_On", [] { return UiArt::Toggle(true); });
    item(commonItems, "Toggle_Off", [] { return UiArt::Toggle(false); });
    item(commonItems, "Slider_Handle", UiArt::SliderHandle);
    item(commonItems, "Circle", UiArt::Circle);
    item(commonItems, "White", UiArt::White);
    item(gameItems, "Icon_AddBall", UiArt::IconAddBall);
    item(gameItems, "Icon_Laser", UiArt::IconLaser);
    item(gameItems, "Icon_Missile", UiArt::IconMissile);
    item(gameItems, "Icon_Rewind", UiArt::IconRewind);
    item(gameItems, "Icon_Down", UiArt::IconDown);
    item(gameItems, "Icon_Speed", UiArt::IconSpeed);
    item(gameItems, "Warning_Bar", UiArt::WarningBar, UiArt::kWarningBorder);
    for (int place = 1; place <= 3; ++place)
        item(rankItems, "Rank_" + std::to_string(place),
             [&digits, place] { return UiArt::Medal(place, digits); });
    item(rankItems, "Rank_Frame", UiArt::RankFrame, UiArt::kRankFrameBorder);
    item(menuItems, "Slot", MenuArt::Slot, MenuArt::kSlotBorder);
    item(menuItems, "Slot_Lock", MenuArt::SlotLock);
    item(menuItems, "Slot_Check", MenuArt::SlotCheck);
    item(menuItems, "Ball_Card", MenuArt::BallCard, MenuArt::kCardBorder);
    item(menuItems, "Ball_Card_Selected", MenuArt::BallCardSelected, MenuArt::kCardBorder);
    const std::pair<const char*, std::function<Canvas()>> cityDraws[] = {
        {"Sky", MenuArt::CitySky}, {"Back", MenuArt::CityBack}, {"Front", MenuArt::CityFront}};
    std::vector<size_t> city;
    for (const auto& [name, draw] : cityDraws) city.push_back(pic.Add(draw));
    // Everything must be queued by now: a picture added later would have an index but no canvas.
    pic.DrawAll();

    // ---- write ----
    Writer w(o.out);
    // Undoes the nested loops that filled `ramp`: k = 11 is the second kind, index 3.
    for (size_t k = 0; k < ramp.size(); ++k)
        w.FieldSprite(blockAddress(BlockArt::kKinds[k / 8], static_cast<int>(k % 8)), pic[ramp[k]],
                      BlockArt::kPpu, {"default", "BlockSprite"});
    w.FieldSprite("Block/1130.png", pic[fix], BlockArt::kPpu, {"default", "BlockSprite"});
    // The frame leaves out the "BlockSprite" label that the block pictures around it carry.
    w.FieldSprite("Block/1130_Frame.png", pic[fixFrame], BlockArt::kPpu, {"default"});
    w.FieldSprite("Block/1131.png", pic[target], BlockArt::kPpu, {"default", "BlockSprite"});
    for (const auto& k : kinds) w.FieldSprite(k.address, pic[k.picture], KindArt::kPpu, {"default"});
    for (size_t i = 0; i < balls.size(); ++i)
        w.FieldSprite("Sprite/Ball/" + balls[i].spriteName + ".png", pic[ballPics[i]], BallArt::kPpu,
                      {"default"});
    for (size_t i = 0; i < particles.size(); ++i) {
        // `first` is a plain C string, so the test below wraps "ring" in a std::string to compare
        // the text and not two pointers.
        const std::string address = std::string("Texture/Particle/") + particleDraws[i].first + ".png";
        // Rings swell to several units across; the small motes are drawn a few pixels wide.
        if (particleDraws[i].first == std::string("ring"))
            w.Sprite(address, pic[particles[i]], ParticleArt::kPpu, {"default"});
        else
            w.FieldSprite(address, pic[particles[i]], ParticleArt::kPpu, {"default"});
    }

    // Stored at their drawn size with their own density, without the reduction to the field's.
    for (size_t i = 0; i < city.size(); ++i)
        w.Sprite(std::string("Sprite/City/") + cityDraws[i].first + ".png", pic[city[i]], MenuArt::kCityPpu,
                 {"default"});

    // These builders are only queued by the loop below, so they have to stay alive until Flush.
    AtlasBuilder digitAtlas("Digits", DigitArt::kPpu), common("UICommon", UiArt::kPpu),
        game("UIGame", UiArt::kPpu), rank("UIRank", UiArt::kPpu), menu("UIMenu", MenuArt::kPpu);
    // Pairs each builder with its items; the review sheet walks the same table again to show the
    // pictures by atlas.
    const std::pair<AtlasBuilder*, const std::vector<AtlasItem>*> atlases[] = {{&digitAtlas, &digitItems},
                                                                               {&common, &commonItems},
                                                                               {&game, &gameItems},
                                                                               {&rank, &rankItems},
                                                                               {&menu, &menuItems}};
    for (const auto& [atlas, items] : atlases) {
        for (const auto& it : *items) atlas->Add(it.name, pic[it.picture], it.border);
        w.Atlas("SpriteAtlas/" + atlas->name() + ".spriteatlas", *atlas);
    }

    // Each file holds one object, {"array": [...]}, with the ball's colours as hex text in table
    // order. The id names the file, so ids in the ball table should be unique.
    for (const auto& b : balls) {
        nlohmann::json list = nlohmann::json::array();
        for (const Rgba& c : ColorTables::Ball(b.id)) list.push_back(c.ToHex());
        w.Json("ColorTable/Ball/" + std::to_string(b.id), {{"array", list}});
    }
    // The colours depend on the index alone, so all kinds get the same eight sets under their own
    // names; kind 2 with index 3 is "2_ParticleColor_03".
    for (int kind : BlockArt::kKinds)
        for (int i = 0; i < 8; ++i) {
            auto t = ColorTables::Block(i);
            char name[64];
            std::snprintf(name, sizeof name, "%d_ParticleColor_%02d", kind, i);
            w.Json(std::string("ColorTable/Block/") + name,
                   {{"line", t.line.ToHex()}, {"hit_01", t.hit01.ToHex()}, {"hit_02", t.hit02.ToHex()}});
        }
    // Has to follow the last queued picture and atlas. A failure is remembered, and the sheet and
    // catalogue are still written.
    bool ok = w.Flush();

    // ---- review sheet ----
    ContactSheet sheet;
    for (size_t k = 0; k < ramp.size(); ++k) {
        sheet.Add(pic[ramp[k]]);
        if (k % 8 == 7) sheet.NewRow();
    }
    sheet.Add(pic[fix]);
    sheet.Add(pic[fixFrame]);
    sheet.Add(pic[target]);
    sheet.Section();
    // Every special kind and field object at 1x; overlays and marks on what they lie over.
    for (const auto& k : kinds) {
        if (!k.under) {
            sheet.Add(pic[k.picture]);
            continue;
        }
        // Works on a copy, since the canvas in `pic` may also lie under another overlay or be
        // shown by itself.
        Canvas over = pic[*k.under];
        over.Draw(pic[k.picture], 0.f, 0.f);
        sheet.Add(over);
    }
    sheet.Section();
    // Hit points on blocks, as the field shows them.
    for (int i = 0; i < 8; ++i) {
        Canvas c = pic[ramp[static_cast<size_t>(i)]];
        // Gives 7, 20, 33 and so on up to 98, so both one and two digit numbers are shown.
        std::string n = std::to_string(i * 13 + 7);
        // Centres the number: half its width is taken off the block's middle, so two digits start
        // one digit width left of it.
        float x0 = BlockArt::kSize * 0.5f - n.size() * DigitArt::kWidth * 0.5f;
        for (size_t k = 0; k < n.size(); ++k)
            c.Draw(pic[digitItems[static_cast<size_t>(n[k] - '0')].picture], x0 + k * DigitArt::kWidth,
                   BlockArt::kSize * 0.5f - DigitArt::kHeight * 0.5f);
        sheet.Add(c);
    }
    sheet.Section();
    for (size_t i : ballPics) sheet.Add(pic[i], 2.f);
    sheet.NewRow();
    // Each ball at powers 1, 4, 7 and 10 as the game tints it.
    for (size_t i = 0; i < balls.size(); ++i) {
        // Entry 0 is power 1, hence 0, 3, 6 and 9 below; the table must hold at least ten colours.
        auto colours = ColorTables::Ball(balls[i].id);
        for (int p : {0, 3, 6, 9})
            sheet.Add(pic[ballPics[i]].Tinted(colours[static_cast<size_t>(p)].WithAlpha(0.86f)));
    }
    sheet.Section();
    for (size_t i : particles) sheet.Add(pic[i], 2.f);
    for (const auto& [atlas, items] : atlases) {
        sheet.Section();
        for (const auto& it : *items) sheet.Add(pic[it.picture]);
    }
    // Save stands before `&& ok` so the sheet is attempted even after a failed write, and likewise
    // for the catalogue below.
    ok = sheet.Save(o.out + "/contact_sheet.png") && ok;
    ok = w.catalog.Write(o.fragment) && ok;
    return ok ? 0 : 1;
}
