/*
 * Exercises the asset store on a small catalogue in a temporary folder: lookup by address and
 * label, caching, loading in later frames, loading ahead on another thread, and templates.
 * SetRoots reads the catalogue, so a test that rewrites the file has to call it again before the
 * change counts. The remaining tests feed it broken catalogues and files, which must cost an entry
 * or a log line but never the game.
 */
#include <filesystem>
#include <fstream>

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using namespace engine;

namespace {
class AssetStoreTest : public EngineTest {
  protected:
    // The files are written before SetRoots, which reads the catalogue and lists the folder entry.
    // The catalogue holds one of each kind the tests need: text, JSON, a JSON file that does not
    // parse, and a whole folder.
    void SetUp() override {
        dir.Write("catalog.json", R"({"assets": [
            {"address": "Texts/hello", "file": "hello.txt", "type": "text", "labels": ["default"]},
            {"address": "Data/table.asset", "file": "table.json", "type": "json", "labels": ["default", "Table"]},
            {"address": "Data/broken.asset", "file": "broken.json", "type": "json"},
            {"folder": "maps", "prefix": "MapToolSave/", "extension": ".txt", "type": "text", "labels": ["Map"]}
        ]})");
        dir.Write("hello.txt", "hi there");
        dir.Write("table.json", R"({"rows": [1, 2, 3]})");
        dir.Write("broken.json", "{nope");
        // Written in reverse order, so that the sorted address list in the first test cannot come
        // from the order of creation.
        dir.Write("maps/2_N.txt", "map two");
        dir.Write("maps/1_N.txt", "map one");
        app.assets().SetRoots({dir.path()});
    }
    TempDir dir;
};
}  // namespace

TEST_F(AssetStoreTest, LoadsTextJsonAndFolderEntriesByAddressAndLabel) {
    auto& a = app.assets();
    EXPECT_EQ(a.LoadText("Texts/hello").value_or(""), "hi there");
    auto t = a.LoadJson("Data/table.asset");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->data["rows"].size(), 3u);
    EXPECT_EQ(a.LoadText("MapToolSave/1_N").value_or(""), "map one");
    // A folder entry makes one address per file, the prefix plus the file name without its
    // extension: maps/1_N.txt becomes MapToolSave/1_N.
    EXPECT_EQ(a.GetAddresses("Map"), (std::vector<std::string>{"MapToolSave/1_N", "MapToolSave/2_N"}));
    EXPECT_EQ(a.GetAddresses("Table"), (std::vector<std::string>{"Data/table.asset"}));
    // Cached: the same object comes back until released.
    EXPECT_EQ(a.LoadTextAsset("Texts/hello"), a.LoadTextAsset("Texts/hello"));
}

TEST_F(AssetStoreTest, MissingOrBrokenAssetsYieldNothingWithOneLogLine) {
    LogCapture cap;
    EXPECT_FALSE(app.assets().LoadText("Texts/absent").has_value());
    // Exactly one line, so a missing asset is neither silent nor reported twice on its way through
    // the store.
    EXPECT_EQ(cap.lines().size(), 1u);
    cap.Clear();
    EXPECT_EQ(app.assets().LoadJson("Data/broken.asset"), nullptr);
    EXPECT_TRUE(cap.Contains("Data/broken.asset"));
    EXPECT_EQ(app.assets().Instantiate("Prefab/none"), nullptr);
}

TEST_F(AssetStoreTest, AsyncLoadCompletesOnTheMainThreadInALaterFrame) {
    int frameDone = -1;
    std::string text;
    auto op = app.assets().LoadAsync<TextAsset>("Texts/hello", [&](std::shared_ptr<TextAsset> t) {
        frameDone = Time::frameCount();
        text = t ? t->text : "";
    });
    // Even a small file is not complete within the call. Callers can rely on the callback not
    // running before LoadAsync has returned.
    EXPECT_FALSE(op->isDone());
    // Read before the tick, so the callback's frame number has to be greater than this one.
    int requested = Time::frameCount();
    app.Tick();
    EXPECT_TRUE(op->isDone());
    EXPECT_GT(frameDone, requested);
    EXPECT_EQ(text, "hi there");

    auto waited = app.assets().LoadAsync<TextAsset>("MapToolSave/2_N");
    // Finishes the load on the spot, without a tick in between.
    EXPECT_EQ(waited->WaitForCompletion()->text, "map two");
    bool late = false;
    waited->OnCompleted([&](std::shared_ptr<TextAsset>) { late = true; });
    EXPECT_TRUE(late);  // already complete: runs at once
    app.Tick();
}

TEST_F(AssetStoreTest, TemplatesBuildUnderTheirParent) {
    app.assets().RegisterTemplate("Prefab/Box",
                                  [](Transform* parent) { return GameObject::Create("Box", parent); });
    auto* root = GameObject::Create("root");
    GameObject* box = app.assets().Instantiate("Prefab/Box", root->transform());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->transform()->parent(), root->transform());
}

TEST_F(AssetStoreTest, RealCatalogueIndexesTheShippedContent) {
    app.assets().SetRoots({BV_SOURCE_ASSETS, BV_GENERATED_ASSETS});
    // The shipped catalogue must parse; content grows with the game.
    EXPECT_NO_FATAL_FAILURE(app.assets().GetAddresses("default"));
}

TEST_F(AssetStoreTest, CatalogueValuesOfTheWrongTypeSkipOrDefaultTheEntryNotTheGame) {
    dir.Write("catalog.json", R"({"assets": [
        {"folder": 5},
        {"folder": "maps", "prefix": ["x"], "extension": ".txt", "keepExtension": "yes", "labels": ["Map", 3]},
        {"address": 12, "file": "hello.txt"},
        {"address": "Texts/hello", "file": {"name": "hello.txt"}},
        {"address": "Texts/typed", "file": "hello.txt", "type": 7},
        "not an entry"
    ]})");
    LogCapture cap;
    app.assets().SetRoots({dir.path()});
    // The second entry survives its bad values: without a prefix the addresses are bare file
    // names, the extension is dropped as by default, and the label that is a number is passed over
    // while "Map" still counts.
    EXPECT_EQ(app.assets().GetAddresses("Map"), (std::vector<std::string>{"1_N", "2_N"}))
        << "a prefix that is not text reads as none";
    EXPECT_TRUE(app.assets().Has("Texts/hello"));
    EXPECT_EQ(app.assets().LoadText("Texts/typed").value_or(""), "hi there") << "type defaults to text";
    EXPECT_TRUE(cap.Contains("\"folder\" of an entry is not text"));
    EXPECT_TRUE(cap.Contains("\"keepExtension\" of an entry is not true or false"));
}

TEST_F(AssetStoreTest, CataloguesAndDataFilesThatCannotBeReadAreSkipped) {
    struct Case {
        std::string catalogue;
        const char* problem;
    };
    // 1e999 is too large for a double, 1000 nested brackets are far beyond the limit of 64, and
    // the last catalogue parses but holds an object where the list should be.
    const Case cases[] = {
        {R"({"assets": [{"address": "A", "file": "a.txt", "ppu": 1e999}]})", "a number out of range at byte"},
        {"{\"assets\": " + std::string(1000, '[') + std::string(1000, ']') + "}",
         "nested deeper than 64 levels"},
        {R"({"assets": {"address": "A"}})", "it holds no list of assets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        dir.Write("catalog.json", c.catalogue);
        LogCapture cap;
        app.assets().SetRoots({dir.path()});
        // Also shows that a failed catalogue leaves no entries of the previous one behind.
        EXPECT_TRUE(app.assets().entries().empty());
        EXPECT_TRUE(cap.Contains(c.problem));
    }
    // A data file that never ends is refused, not read.
    dir.Write("catalog.json",
              R"({"assets": [{"address": "Data/zero.asset", "file": "zero.json", "type": "json"}]})");
    // The link leads to a device that delivers bytes without end. The refusal has to come from the
    // kind of file, since reading up to its end would never finish.
    std::filesystem::create_symlink("/dev/zero", dir.file("zero.json"));
    app.assets().SetRoots({dir.path()});
    LogCapture cap;
    EXPECT_EQ(app.assets().LoadJson("Data/zero.asset"), nullptr);
    EXPECT_TRUE(cap.Contains("not a regular file"));
}

TEST_F(AssetStoreTest, PrefetchedAssetsAreTakenByTheirLoadWithTheirLogLinesWrittenThen) {
    auto& a = app.assets();
    LogCapture cap;
    a.Prefetch<TextAsset>("Texts/hello");
    a.Prefetch<JsonAsset>("Data/table.asset");
    a.Prefetch<JsonAsset>("Data/broken.asset");
    a.Prefetch<JsonAsset>("Data/table.asset");  // once
    a.Prefetch<TextAsset>("Texts/absent");      // left to the load, which says so
    // Five requests leave three pending: the second one for the table is the same as the first,
    // and the absent address has no entry to load.
    EXPECT_EQ(a.prefetchesPending(), 3u);
    EXPECT_FALSE(a.IsCached("Texts/hello"));
    // The background thread writes nothing itself: its lines come with the result.
    EXPECT_EQ(cap.lines().size(), 0u);
    EXPECT_EQ(a.LoadText("Texts/hello").value_or(""), "hi there");
    ASSERT_TRUE(a.LoadJson("Data/table.asset"));
    EXPECT_EQ(a.LoadJson("Data/table.asset")->data["rows"].size(), 3u);
    // The parse failure happened in the background, but its log line is written only now, when the
    // load takes the result.
    EXPECT_EQ(a.LoadJson("Data/broken.asset"), nullptr);
    EXPECT_TRUE(cap.Contains("Data/broken.asset is unreadable"));
    EXPECT_EQ(a.prefetchesPending(), 0u);

    // A loader registered anew has not said it may run elsewhere: it runs at the load.
    int calls = 0;
    a.RegisterLoader<TextAsset>("text", [&calls](const CatalogEntry& e) {
        ++calls;
        return std::make_shared<TextAsset>(TextAsset{e.address, "replaced"});
    });
    // Without this the cached text from the earlier load would answer, and the new loader would
    // not be called.
    a.Release("Texts/hello");
    a.Prefetch<TextAsset>("Texts/hello");
    EXPECT_EQ(a.prefetchesPending(), 0u);
    EXPECT_EQ(a.LoadText("Texts/hello").value_or(""), "replaced");
    // One call, made by the load; the prefetch before it did not run the loader.
    EXPECT_EQ(calls, 1);
}

// Both roots have the same address and file name, so only the content tells them apart. A prefetch
// that survived the change would return "hi there" from the old folder.
TEST_F(AssetStoreTest, NewRootsDropPrefetchesOfTheOldOnes) {
    auto& a = app.assets();
    a.Prefetch<TextAsset>("Texts/hello");
    TempDir other;
    other.Write("catalog.json",
                R"({"assets": [{"address": "Texts/hello", "file": "hello.txt", "type": "text"}]})");
    other.Write("hello.txt", "other roots");
    a.SetRoots({other.path()});
    EXPECT_EQ(a.prefetchesPending(), 0u);
    EXPECT_EQ(a.LoadText("Texts/hello").value_or(""), "other roots");
}
