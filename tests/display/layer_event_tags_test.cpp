// lyedit and lyevent through the engine: the pixel edits of every mode on 32-bit and Gray8
// layers, the private copy and its messages, and the tag records lyevent keeps.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "display/layer_test_support.h"
#include "display/renderer_host.h"
#include "engine/engine_fixture.h"
#include "engine/save_data.h"
#include "graphics/png.h"

namespace velmora {
namespace {

class LayerEventTags : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    settings().setInt("ini.Width", 16);
    settings().setInt("ini.Height", 8);
    settings().setInt("ini.SurfaceCacheSize", 0);
    write("main.iet", "[stop]\n");
    settings().setInt("ini.DebugLevel", 2);
    engine = std::make_unique<CVelmora>(input, &host);
    m_host = std::make_unique<CRendererHost>(*engine, &m_window);
    engine->attachRendererHost(m_host.get());
    ASSERT_FALSE(engine->boot());
    takeConsole();
  }
  void TearDown() override {
    m_host.reset();
    EngineTest::TearDown();
  }
  void run(const std::string& name, const std::map<std::string, std::string>& parameters) {
    CScriptBlock block;
    block.name = name;
    block.line = 7;
    for (const auto& [key, value] : parameters) block.parameters[key] = value;
    engine->executeBlock(block, false);
  }
  // The first pixel of the back image of `id`: the word, or the byte of a Gray8 image.
  std::uint32_t firstPixel(const std::string& id) {
    const SurfacePtr surface = m_host->findForEdit(id)->getBackImage()->getSurface();
    return static_cast<std::uint32_t>(surface->getPixel({0, 0}));
  }
  // The names of the records of `id`, with their type and mode when they have them.
  std::string recordNames(const std::string& id) {
    std::string text;
    for (const CScriptBlock& record : engine->saveData().layerRecords()[id])
      text += record.name + ":" + record.get("type") + ":" + record.get("mode") + " ";
    return text;
  }

  testing::CMemoryWindow m_window{16, 8};
  std::unique_ptr<CRendererHost> m_host;
};

TEST_F(LayerEventTags, LyeditRewritesEveryPixelByMode) {
  // Gray8 pictures come from a PNG file.
  SurfacePtr gray = testing::makeSurface(1, 1, Gray8, {0x40});
  CPng png;
  ASSERT_FALSE(png.saveToFile(*gray, directory.path() + "/g40.png", 6, {}));
  SurfacePtr white = testing::makeSurface(1, 1, Gray8, {0xFF});
  ASSERT_FALSE(png.saveToFile(*white, directory.path() + "/gff.png", 6, {}));
  struct SCase {
    const char* source;  // a colour for lyc, or a file
    const char* mode;
    const char* color;
    std::uint32_t expected;
  };
  const SCase cases[] = {
      {"000000ff", "add", "0x00000001", 0x000000FF},  // the blue byte stays at 255
      {"00000010", "add", "0x00000001", 0x00000011},
      {"10203040", "add", "0xF0FFFFFF", 0xFFFFFFFF},  // each byte on its own, alpha too
      {"ffff0000", "gray", "", 0xFF4C4C4C},           // 255 x 0.298912 = 76
      {"80123456", "negative", "", 0x80EDCBA9},       // alpha unchanged
      {"ffffffff", "sepia", "", 0xFFEFC790},          // 239, 199, 144
      {"ff402010", "multiply", "80808080", 0xFF201008},
      {"12345678", "unknown", "", 0x12345678},
      {"g40.png", "negative", "", 0xBF},  // Gray8: one byte per pixel
      {"g40.png", "gray", "", 0x40},
      {"gff.png", "add", "0x00000001", 0xFF},
      {"g40.png", "multiply", "0x00000080", 0x20},
  };
  for (const SCase& c : cases) {
    const std::string source = c.source;
    SCOPED_TRACE(source + " " + c.mode);
    if (source.ends_with(".png"))
      run("lyc", {{"id", "p"}, {"file", source}});
    else
      run("lyc", {{"id", "p"}, {"width", "2"}, {"height", "1"}, {"color", source}});
    const SurfacePtr before = m_host->findForEdit("p")->getBackImage()->getSurface();
    run("lyedit", {{"id", "p"}, {"mode", c.mode}, {"color", c.color}});
    EXPECT_EQ(firstPixel("p"), c.expected);
    // Every mode edits a private copy of the same format.
    const SurfacePtr after = m_host->findForEdit("p")->getBackImage()->getSurface();
    EXPECT_NE(after, before);
    EXPECT_EQ(after->getFormat(), before->getFormat());
    EXPECT_EQ(recordNames("p"), "lyc:: lyedit::" + std::string(c.mode) + " ");
  }
  EXPECT_EQ(takeConsole(), "");
}

TEST_F(LayerEventTags, LyeditReportsMissingLayersAndLayersWithoutAnImage) {
  run("lyc", {{"id", "g.a"}, {"width", "1"}, {"height", "1"}, {"color", "ffffff"}});
  run("lyedit", {{"id", "nobody"}, {"mode", "gray"}});
  run("lyedit", {{"id", "g"}, {"mode", "gray"}});
  EXPECT_EQ(takeConsole(),
            "main.iet(7): [lyedit id=\"nobody\"] 指定されたレイヤーが見つかりません。\n"
            "main.iet(7): [lyedit id=\"g\"] このレイヤーにはサーフェイスがありません。\n");
}

TEST_F(LayerEventTags, LyeventKeepsOneInitPerTypeAndMergesDisables) {
  run("lyc", {{"id", "a"}, {"width", "1"}, {"height", "1"}, {"color", "ffffff"}});
  struct SStep {
    std::map<std::string, std::string> parameters;
    const char* records;
  };
  const SStep steps[] = {
      {{{"type", "click"}, {"mode", "init"}, {"label", "one"}}, "lyc:: lyevent:click:init "},
      {{{"type", "click"}, {"mode", "init"}, {"label", "two"}}, "lyc:: lyevent:click:init "},
      {{{"type", "rollover"}, {"mode", "init"}, {"label", "x"}},
       "lyc:: lyevent:click:init lyevent:rollover:init "},
      {{{"type", "click"}, {"mode", "disable"}},
       "lyc:: lyevent:click:init lyevent:rollover:init lyevent:click:disable "},
      {{{"type", "click"}, {"mode", "disable"}},
       "lyc:: lyevent:click:init lyevent:rollover:init lyevent:click:disable "},
      {{{"type", "click"}, {"mode", "enable"}}, "lyc:: lyevent:click:init lyevent:rollover:init "},
      {{{"type", "rollover"}, {"mode", "reset"}}, "lyc:: lyevent:click:init "},
      {{{"type", "wheel"}, {"mode", "init"}}, "lyc:: lyevent:click:init "},
  };
  for (const SStep& step : steps) {
    std::map<std::string, std::string> parameters = step.parameters;
    parameters["id"] = "a";
    run("lyevent", parameters);
    EXPECT_EQ(recordNames("a"), step.records) << step.parameters.at("type");
  }
  const auto node = m_host->findForEdit("a");
  // The second init replaced the first; a label without a file runs in the current script.
  EXPECT_EQ(node->getBackImage()->getEventHandler(kLayerEventClick).get("label"), "two");
  EXPECT_EQ(node->getBackImage()->getEventHandler(kLayerEventClick).get("file"), "main.iet");
  EXPECT_TRUE(node->getBackImage()->isEventEnabled(kLayerEventClick));
  EXPECT_TRUE(node->getBackImage()->getEventHandler(kLayerEventRollover).name.empty());
  // Not found: nothing happens and nothing is said.
  run("lyevent", {{"id", "nobody"}, {"type", "click"}, {"mode", "init"}});
  run("setonclick", {{"id", "nobody"}, {"label", "x"}});
  EXPECT_EQ(takeConsole(), "");
}

TEST_F(LayerEventTags, SetOnAndDelOnAreRecordedAndPenetrationIsOnlyForClickAndRollover) {
  run("lyc", {{"id", "a"}, {"width", "1"}, {"height", "1"}, {"color", "ffffff"}});
  run("setonclick", {{"id", "a"}, {"label", "x"}});
  run("setonrollover", {{"id", "a"}, {"label", "x"}, {"penetration", "1"}});
  run("setondrag", {{"id", "a"}, {"label", "x"}, {"penetration", "0"}});
  run("delonrollover", {{"id", "a"}});
  const auto image = m_host->findForEdit("a")->getBackImage();
  EXPECT_FALSE(image->getEventPenetration(kLayerEventClick));
  EXPECT_TRUE(image->getEventHandler(kLayerEventRollover).name.empty());
  EXPECT_TRUE(image->getEventPenetration(kLayerEventDrag));
  EXPECT_EQ(recordNames("a"), "lyc:: setonclick:: setonrollover:: setondrag:: delonrollover:: ");
}

}  // namespace
}  // namespace velmora
