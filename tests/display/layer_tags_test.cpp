// The layer tags through the engine: lyc, lyprop and lydel with their messages, value
// conversions and tag records, and the var functions that read layers and the screen.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "display/layer_tags.h"
#include "display/layer_test_support.h"
#include "display/renderer_host.h"
#include "engine/engine_fixture.h"
#include "engine/save_data.h"
#include "graphics/png.h"
#include "tags/tag_parameters.h"

namespace velmora {
namespace {

// Fixture for the layer tags on a 16x8 screen; tags run one at a time through the engine rather
// than from a script.
class LayerTags : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    settings().setInt("ini.Width", 16);
    settings().setInt("ini.Height", 8);
    // A surface cache size of 0, so the level-3 lydel trace below lists an empty cache.
    settings().setInt("ini.SurfaceCacheSize", 0);
  }

  void TearDown() override {
    // The host is released first, while the engine it was attached to is still held by the base
    // fixture.
    m_host.reset();
    EngineTest::TearDown();
  }

  void bootWithHost(int debugLevel = 2) {
    write("main.iet", "[s]\n");
    // The debug level is set before the engine is constructed. Draining the console after boot
    // leaves only each test's own messages.
    settings().setInt("ini.DebugLevel", debugLevel);
    engine = std::make_unique<CVelmora>(input, &host);
    m_host = std::make_unique<CRendererHost>(*engine, &m_window);
    engine->attachRendererHost(m_host.get());
    ASSERT_FALSE(engine->boot());
    takeConsole();
  }

  // Runs a tag as a script line at line 7 would.
  void run(const std::string& name, const std::map<std::string, std::string>& parameters,
           bool replay = false) {
    CScriptBlock block;
    block.name = name;
    block.line = 7;
    for (const auto& [key, value] : parameters) block.parameters[key] = value;
    engine->executeBlock(block, replay);
  }

  // Writes a small PNG into the game directory.
  void writePng(const std::string& name, std::int32_t format,
                const std::vector<std::uint32_t>& pixels, std::int32_t width, std::int32_t height) {
    SurfacePtr surface = testing::makeSurface(width, height, format, pixels);
    CPng png;
    // Saving reports success by returning false, and the ASSERT ends only this helper.
    ASSERT_FALSE(png.saveToFile(*surface, directory.path() + "/" + name, 6, {}));
  }

  // findForEdit returns the edited (back) scene, which differs from findFront, the shown scene,
  // until a commit.
  std::shared_ptr<CVelmoraLayer> back(const std::string& id) { return m_host->findForEdit(id); }
  // The tag records that the save data keeps for exactly this id.
  TagRecordList& records(const std::string& id) { return engine->saveData().layerRecords()[id]; }

  testing::CMemoryWindow m_window{16, 8};
  std::unique_ptr<CRendererHost> m_host;
};

TEST_F(LayerTags, LycMakesAnImageNodeThatLypropCanChangeBeforeTheCommit) {
  bootWithHost();
  run("lyc", {{"id", "bg"}, {"width", "4"}, {"height", "2"}, {"color", "ff0000"}});
  run("lyprop", {{"id", "bg"}, {"left", "3"}});
  EXPECT_EQ(takeConsole(), "");
  const auto node = back("bg");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->getKind(), CLayerSet::kImage);
  EXPECT_EQ(node->getBackObject()->getLeft(), 3);
  // The anchor is the middle of the picture.
  EXPECT_EQ(node->getBackObject()->getAnchorX(), 2);
  EXPECT_EQ(node->getBackObject()->getAnchorY(), 1);
  // Not on screen before a commit.
  EXPECT_EQ(m_host->findFront("bg"), nullptr);
  m_host->root().commit();
  EXPECT_EQ(m_host->findFront("bg")->getLeft(), 3);
}

TEST_F(LayerTags, LycColoursChooseTheFormatBySize) {
  bootWithHost();
  run("lyc", {{"id", "red"}, {"width", "1"}, {"height", "1"}, {"color", "ff0000"}});
  run("lyc", {{"id", "half"}, {"width", "1"}, {"height", "1"}, {"color", "80ff0000"}});
  const SurfacePtr red = back("red")->getSurface();
  const SurfacePtr half = back("half")->getSurface();
  // Six hex digits give Rgb32 with pixel 0xff0000. Eight digits give Argb32 and keep the leading
  // 0x80 as alpha.
  EXPECT_EQ(red->getFormat(), Rgb32);
  EXPECT_EQ(red->getPixel(CPoint(0, 0)), 0xff0000);
  EXPECT_EQ(half->getFormat(), Argb32);
  EXPECT_EQ(half->getPixel(CPoint(0, 0)), 0x80ff0000);
}

TEST_F(LayerTags, LycPathsCreateGroupsButNotThroughImages) {
  bootWithHost();
  run("lyc", {{"id", "a.b"}, {"width", "1"}, {"height", "1"}, {"color", "ffffff"}});
  run("lyc", {{"id", "a.b.c"}, {"width", "1"}, {"height", "1"}, {"color", "ffffff"}});
  ASSERT_NE(back("a"), nullptr);
  EXPECT_EQ(back("a")->getKind(), CLayerSet::kGroup);
  // a.b is an image, so a.b.c would need a group under an image; it is refused and leaves a.b in
  // place.
  EXPECT_NE(back("a.b"), nullptr);
  EXPECT_EQ(back("a.b.c"), nullptr);
}

TEST_F(LayerTags, LayerIdsDeeperThanTheLimitAreRefusedAndPlayGoesOn) {
  bootWithHost();
  // Builds an id of `names` dot-separated names, e.g. path(3) is "a.a.a".
  auto path = [](std::size_t names) {
    std::string id = "a";
    for (std::size_t i = 1; i < names; ++i) id += ".a";
    return id;
  };
  const std::string deepest = path(CLayerSet::kMaxPathDepth);
  run("lyc", {{"id", deepest}, {"width", "1"}, {"height", "1"}, {"color", "ffffff"}});
  EXPECT_EQ(takeConsole(), "");
  EXPECT_NE(back(deepest), nullptr);
  // 10,000 levels would overflow the stack of the recursive walks; one level more than the
  // limit already fails with a message, creates nothing, and later tags still run.
  for (std::size_t names : {CLayerSet::kMaxPathDepth + 1, std::size_t{10000}}) {
    run("lyc", {{"id", path(names)}, {"width", "1"}, {"height", "1"}, {"color", "ffffff"}});
    EXPECT_EQ(takeConsole(), "main.iet(7): [lyc] idの階層が上限(256階層)を超えています。\n")
        << names;
    EXPECT_EQ(back(path(names)), nullptr);
    // The missing layer's message is checked only by its start, since the long id is cut.
    run("lyprop", {{"id", path(names)}, {"left", "1"}});
    // Not found, at level 2 (the message with the long id is cut to the message size).
    EXPECT_EQ(takeConsole().rfind("main.iet(7): [lyprop id=\"a.a.a", 0), 0u);
    // lydel on a missing or refused id writes nothing.
    run("lydel", {{"id", path(names)}});
    EXPECT_EQ(takeConsole(), "");
  }
  // A refused lyc leaves no tag record for its id.
  EXPECT_EQ(records(path(CLayerSet::kMaxPathDepth + 1)).size(), 0u);
  m_host->root().commit();
  // The deepest allowed tree still commits and draws, and deleting its top removes the whole path.
  m_host->drawFrame();
  run("lydel", {{"id", "a"}});
  EXPECT_EQ(back("a"), nullptr);
}

TEST_F(LayerTags, LycReportsFilesAndMasksThatDoNotLoadAndKeepsTheOldNode) {
  bootWithHost();
  writePng("pic.png", Argb32, {0xff102030, 0xff405060}, 2, 1);
  // colour.png is refused as a mask for pic.png, as the expected message below shows.
  writePng("colour.png", Argb32, {0xff000000, 0xff000000}, 2, 1);
  run("lyc", {{"id", "n"}, {"file", "pic"}});
  EXPECT_EQ(takeConsole(), "");
  const auto old = back("n");
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->getSurface()->getWidth(), 2);

  run("lyc", {{"id", "n"}, {"file", "none.png"}});
  EXPECT_EQ(takeConsole(),
            "main.iet(7): [lyc file=\"none.png\"] "
            "指定されたファイルは見つからないか、非対応形式です。\n");
  run("lyc", {{"id", "n"}, {"file", "pic.png"}, {"mask", "colour.png"}});
  EXPECT_EQ(takeConsole(),
            "main.iet(7): [lyc mask=\"colour.png\"] "
            "指定されたファイルは見つからないか、非対応形式です。\n");
  // Both failures leave the same node object in place, not a copy.
  EXPECT_EQ(back("n"), old);
  // Only the old node holds pic.png; the failed attempts gave back what they acquired.
  EXPECT_EQ(m_host->surfaces().getReferenceCount(old->getSurface()), 1);
  EXPECT_EQ(m_host->surfaces().getActive().count("colour.png"), 0u);
}

TEST_F(LayerTags, LypropReadsValuesAsTheLayerTagsDo) {
  bootWithHost();
  struct Case {
    std::map<std::string, std::string> parameters;
    std::function<std::int32_t(const CDisplayObject&)> read;
    std::int32_t expected;
  };
  const auto xscale = [](const CDisplayObject& o) { return o.getXScale(); };
  const auto rotate = [](const CDisplayObject& o) { return o.getRotate(); };
  const auto mode = [](const CDisplayObject& o) { return o.getLayerMode(); };
  const auto clipWidth = [](const CDisplayObject& o) { return o.getClip().getWidth(); };
  const auto alpha = [](const CDisplayObject& o) { return o.getAlpha(); };
  const auto visible = [](const CDisplayObject& o) { return o.getVisible() ? 1 : 0; };
  // Scales are percent turned into 16.16 fixed point: 150 gives 1.5*65536=98304, 33 gives
  // 0.33*65536=21626.88, kept as 21626, and -50 gives -32768. Rotation 370 wraps to 10, while -30
  // stays -30. A clip needs four numbers, so three or five give width 0. Alpha reads leading
  // digits ("12px" gives 12, "abc" gives 0), and an empty visible leaves the layer shown.
  const Case cases[] = {
      {{{"xscale", "150"}}, xscale, 98304},
      {{{"xscale", "33"}}, xscale, 21626},
      {{{"xscale", "-50"}}, xscale, -32768},
      {{{"rotate", "370"}}, rotate, 10},
      {{{"rotate", "-30"}}, rotate, -30},
      {{{"layermode", "add"}}, mode, 1},
      {{{"layermode", "multiply"}}, mode, 2},
      {{{"layermode", "screen"}}, mode, 4},
      {{{"layermode", "add"}, {"clip", "0,0,5,5"}}, clipWidth, 5},
      {{{"clip", "0,0,100"}}, clipWidth, 0},
      {{{"clip", "1,2,3,4,5"}}, clipWidth, 0},
      {{{"alpha", "abc"}}, alpha, 0},
      {{{"alpha", "12px"}}, alpha, 12},
      {{{"visible", "0"}}, visible, 0},
      {{{"visible", ""}}, visible, 1},
  };
  for (const Case& c : cases) {
    // Each case recreates n, so no value carries over from an earlier case.
    run("lyc", {{"id", "n"}, {"width", "1"}, {"height", "1"}, {"color", "ffffff"}});
    auto parameters = c.parameters;
    parameters["id"] = "n";
    run("lyprop", parameters);
    EXPECT_EQ(c.read(*back("n")->getBackObject()), c.expected) << parameters.begin()->second;
  }
  // An unknown mode word leaves the mode as it was.
  run("lyprop", {{"id", "n"}, {"layermode", "add"}});
  // After "add" (mode 1), the unknown word keeps 1 and prints nothing.
  run("lyprop", {{"id", "n"}, {"layermode", "overlay"}});
  EXPECT_EQ(back("n")->getBackObject()->getLayerMode(), 1);
  EXPECT_EQ(takeConsole(), "");
}

TEST_F(LayerTags, LypropOnTheRootAndOnMissingNodes) {
  bootWithHost();
  // The id "!" addresses the root group.
  run("lyprop", {{"id", "!"}, {"alpha", "128"}});
  EXPECT_EQ(m_host->root().getBackObject()->getAlpha(), 128);
  run("lyprop", {{"id", "ghost"}, {"left", "1"}});
  run("lyprop", {{"id", "~message"}, {"left", "1"}});
  EXPECT_EQ(takeConsole(),
            "main.iet(7): [lyprop id=\"ghost\"] 指定されたレイヤーが見つかりません。\n"
            "main.iet(7): [lyprop id=\"~message\"] 指定されたレイヤーが見つかりません。\n");
  // A lyprop on a missing layer stores no record.
  EXPECT_EQ(engine->saveData().layerRecords().count("ghost"), 0u);
  // The level of a missing layer is 2: hidden below debug level 2.
  TearDown();
  SetUp();
  bootWithHost(1);
  run("lyprop", {{"id", "ghost"}, {"left", "1"}});
  EXPECT_EQ(takeConsole(), "");
}

TEST_F(LayerTags, RecordsMergeLypropAndLydelErasesEveryPathBelow) {
  bootWithHost();
  run("lyc", {{"id", "a"}, {"width", "1"}, {"height", "1"}, {"color", "ffffff"}});
  run("lyprop", {{"id", "a"}, {"left", "1"}});
  run("lyprop", {{"id", "a"}, {"top", "2"}, {"alpha", "3"}});
  run("lyprop", {{"id", "a"}, {"left", "5"}});
  run("lyprop", {{"id", "a"}, {"left", "9"}}, /*replay=*/true);
  const TagRecordList& list = records("a");
  // Records in order: lyc, then lyprop left=1, then top=2 alpha=3, then left=5. They fold into one
  // lyprop record holding left 5, top 2 and alpha 3. The replayed left=9 is not recorded.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "lyc");
  EXPECT_EQ(list[1].name, "lyprop");
  EXPECT_EQ(list[1].get("left"), "5");
  EXPECT_EQ(list[1].get("top"), "2");
  EXPECT_EQ(list[1].get("alpha"), "3");

  // A new lyc replaces the list.
  run("lyc", {{"id", "a"}, {"width", "2"}, {"height", "1"}, {"color", "ffffff"}});
  ASSERT_EQ(records("a").size(), 1u);
  EXPECT_EQ(records("a")[0].get("width"), "2");

  // Deleting a erases the records of everything below it; a replayed delete keeps them.
  run("lyc", {{"id", "g.b"}, {"width", "1"}, {"height", "1"}, {"color", "ffffff"}});
  run("lyprop", {{"id", "g"}, {"left", "1"}});
  run("lyc", {{"id", "g.c"}, {"width", "1"}, {"height", "1"}, {"color", "ffffff"}});
  // The replayed delete leaves the records of g.b.
  run("lydel", {{"id", "g"}}, /*replay=*/true);
  EXPECT_EQ(engine->saveData().layerRecords().count("g.b"), 1u);
  run("lyc", {{"id", "g.b"}, {"width", "1"}, {"height", "1"}, {"color", "ffffff"}});
  run("lyprop", {{"id", "g"}, {"left", "1"}});
  // A normal lydel of g removes the records of g and of g.b under it, and the node g. The records
  // of the unrelated a stay.
  run("lydel", {{"id", "g"}});
  for (const char* id : {"g", "g.b"})
    EXPECT_EQ(engine->saveData().layerRecords().count(id), 0u) << id;
  EXPECT_EQ(back("g"), nullptr);
  EXPECT_EQ(engine->saveData().layerRecords().count("a"), 1u);
  // A missing id is no error.
  takeConsole();
  // The console is drained first, so any message from this delete would stay unread; the call only
  // has to run.
  run("lydel", {{"id", "nothing.here"}});
}

TEST_F(LayerTags, LydelReportsTheCacheAtLevelThree) {
  bootWithHost(3);
  // A 2x2 Argb32 image holds 2*2*4=16 bytes, shown as 16/1048576, about 0.000015 MB.
  writePng("img.png", Argb32, {0xff000000, 0xff000000, 0xff000000, 0xff000000}, 2, 2);
  run("lyc", {{"id", "n"}, {"file", "img.png"}});
  m_host->root().commit();
  takeConsole();
  // After the commit, n is on screen, so the lydel leaves img.png active until the next commit,
  // after which nothing is active.
  run("lydel", {{"id", "n"}});
  // The node is still on screen until the next commit, so its 16 bytes are still in use. (Level
  // 3 also traces the tag itself first.)
  EXPECT_EQ(takeConsole(),
            "main.iet(7): lydel id=\"n\"\n"
            "Active(0.000015MB): img.png, \nCache (0.000000MB): \n");
  m_host->root().commit();
  EXPECT_TRUE(m_host->surfaces().getActive().empty());
}

TEST_F(LayerTags, GetLayerInfoReadsTheEditedScene) {
  bootWithHost();
  run("lyc", {{"id", "g.b"}, {"width", "4"}, {"height", "2"}, {"color", "ffffff"}});
  run("lyc", {{"id", "g.a"}, {"width", "3"}, {"height", "5"}, {"color", "ffffff"}});
  // The scale is stored in fixed point but get_layer_info reports it as the percent 133, and
  // "screen" as mode 4.
  run("lyprop", {{"id", "g.b"}, {"left", "7"}, {"xscale", "133"}, {"layermode", "screen"}});
  run("var", {{"system", "get_layer_info"}, {"id", "g.b"}, {"name", "i"}});
  EXPECT_EQ(var("i.left"), "7");
  EXPECT_EQ(var("i.width"), "4");
  EXPECT_EQ(var("i.height"), "2");
  EXPECT_EQ(var("i.xscale"), "133");
  EXPECT_EQ(var("i.yscale"), "100");
  EXPECT_EQ(var("i.layermode"), "4");
  EXPECT_EQ(var("i.visible"), "1");
  // The map style lists the group's children by index: m.0 is a although g.b was created first.
  run("var", {{"system", "get_layer_info"}, {"id", "g"}, {"style", "map"}, {"name", "m"}});
  EXPECT_EQ(var("m.size"), "2");
  EXPECT_EQ(var("m.0.id"), "a");
  EXPECT_EQ(var("m.0.height"), "5");
  EXPECT_EQ(var("m.1.id"), "b");
  EXPECT_EQ(var("m.1.left"), "7");
  // An unknown id sets no variables.
  run("var", {{"system", "get_layer_info"}, {"id", "nope"}, {"name", "x"}});
  EXPECT_EQ(engine->variables().find("x.left"), nullptr);

  run("var", {{"system", "screen_width"}, {"name", "w"}});
  run("var", {{"system", "screen_height"}, {"name", "h"}});
  // With a host, the screen size is 16x8, matching the settings and the window.
  EXPECT_EQ(var("w"), "16");
  EXPECT_EQ(var("h"), "8");
}

TEST_F(LayerTags, ScreenSizeWithoutAHostComesFromTheSettings) {
  // No host is attached here, so screen_width comes from ini.Width and get_layer_info sets
  // nothing.
  boot("[s]\n");
  run("var", {{"system", "screen_width"}, {"name", "w"}});
  run("var", {{"system", "get_layer_info"}, {"id", "x"}, {"name", "i"}});
  EXPECT_EQ(var("w"), "16");
  EXPECT_EQ(engine->variables().find("i.left"), nullptr);
}

// What hiding the message windows and the auto-mode indicator use: the change shows at once and
// survives the next commit, also for a node edited or replaced since the last one.
TEST_F(LayerTags, SetLayerVisibleChangesTheScreenAndTheEditedScene) {
  bootWithHost();
  run("lyc", {{"id", "edited"}, {"width", "2"}, {"height", "2"}, {"color", "ff0000"}});
  run("lyc", {{"id", "replaced"}, {"width", "2"}, {"height", "2"}, {"color", "ff0000"}});
  m_host->root().commit();
  run("lyprop", {{"id", "edited"}, {"left", "1"}});
  // The new lyc makes a different back node for replaced, while the old one stays on screen until
  // a commit.
  run("lyc", {{"id", "replaced"}, {"width", "3"}, {"height", "3"}, {"color", "00ff00"}});
  ASSERT_NE(m_host->findFront("replaced"), back("replaced"));

  // An id with no layer ("nobody") is skipped without a message, as the empty console at the end
  // shows.
  for (const char* id : {"edited", "replaced", "nobody"}) m_host->setLayerVisible(id, false);
  for (const char* id : {"edited", "replaced"}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(m_host->findFront(id)->getVisible());
    // Both the shown node and its edited version are hidden, so the commit that follows keeps them
    // hidden.
    EXPECT_FALSE(back(id)->getBackObject()->getVisible());
  }
  m_host->root().commit();
  EXPECT_FALSE(m_host->findFront("edited")->getVisible());
  EXPECT_FALSE(m_host->findFront("replaced")->getVisible());
  m_host->setLayerVisible("edited", true);
  // Showing the layer again changes the shown node at once, without a commit.
  EXPECT_TRUE(m_host->findFront("edited")->getVisible());
  EXPECT_EQ(takeConsole(), "");
}

TEST(LayerTagColours, HexadecimalColoursReadTheirLeadingDigits) {
  // Hex digits are read up to the first non-hex character, so "12zz" gives 0x12; upper and lower
  // case both count.
  EXPECT_EQ(parseHexColor("ff0000"), 0xff0000u);
  EXPECT_EQ(parseHexColor("80FF00aa"), 0x80ff00aau);
  EXPECT_EQ(parseHexColor("12zz"), 0x12u);
  EXPECT_EQ(parseHexColor(""), 0u);
}

}  // namespace
}  // namespace velmora
