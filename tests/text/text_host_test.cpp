// The text host through the engine: message layer changes, font stacks, the transition lists,
// glyph settings, the page record and the `var` functions over it. The layers have no font file
// here, so characters take no room; the layouts themselves are checked by tests/e2e/text.
#include "text/text_host.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "display/layer_test_support.h"
#include "display/renderer_host.h"
#include "display/velmora_layer.h"
#include "engine/engine_fixture.h"
#include "engine/save_data.h"
#include "platform/font_source.h"
#include "text/linkable_text_layer.h"

namespace velmora {
namespace {

// Installed families as a machine lists them: vertical forms beginning with "@", a repeat.
class CListedFonts : public CNullFontSource {
 public:
  // The Japanese list mixes vertical "@" forms with plain ones and repeats a family, so get_font
  // has to filter by the "@" prefix and drop duplicates.
  std::vector<std::string> families(bool japaneseOnly) override {
    if (!japaneseOnly) return {"DejaVu Sans"};
    return {"IPAGothic", "@IPAGothic", "IPAMincho", "IPAGothic"};
  }
};

class TextHost : public EngineTest {
 protected:
  // The hosts are released before the base teardown, text host first, because it was built over
  // the renderer host.
  void TearDown() override {
    m_text.reset();
    m_drawing.reset();
    EngineTest::TearDown();
  }

  // The order matters. The engine comes first, then the renderer host is attached, then the text
  // host is built over it and the font list, and only then is it made the message layer source.
  // Success is a false result from boot, and takeConsole drops the boot output.
  void bootWithHosts(int debugLevel = 3) {
    write("main.iet", "[s]\n");
    // At level 3 every tag also writes a trace line, which takeMessages filters out.
    settings().setInt("ini.DebugLevel", debugLevel);
    engine = std::make_unique<CVelmora>(input, &host);
    m_drawing = std::make_unique<CRendererHost>(*engine, &m_window);
    engine->attachRendererHost(m_drawing.get());
    m_text = std::make_unique<CTextHost>(*engine, *m_drawing, &m_fonts);
    engine->attachTextHost(m_text.get());
    m_drawing->setMessageLayerSource(m_text.get());
    ASSERT_FALSE(engine->boot());
    takeConsole();
  }

  void run(const std::string& name, const std::map<std::string, std::string>& parameters = {},
           bool replay = false) {
    CScriptBlock block;
    block.name = name;
    block.line = 7;
    for (const auto& [key, value] : parameters) block.parameters[key] = value;
    engine->executeBlock(block, replay);
  }

  CTextHost& text() { return *m_text; }

  // The tag messages since the last take, without the tag trace lines of debug level 3.
  std::string takeMessages() {
    std::string messages;
    std::stringstream lines(takeConsole());
    for (std::string line; std::getline(lines, line);) {
      // Only lines carrying ": [" are kept, that is the file(line): [tag] messages.
      if (line.find(": [") != std::string::npos) messages += line + "\n";
    }
    return messages;
  }

  CListedFonts m_fonts;
  testing::CMemoryWindow m_window{32, 16};
  std::unique_ptr<CRendererHost> m_drawing;
  std::unique_ptr<CTextHost> m_text;
};

// There are two message layers, backlog and the empty-named one, and the empty name is the current
// layer.
TEST_F(TextHost, StartsWithTheBacklogAndTheEmptyLayer) {
  bootWithHosts();
  ASSERT_EQ(text().messageLayers().size(), 2u);
  EXPECT_EQ(text().messageLayers().count("backlog"), 1u);
  EXPECT_EQ(text().currentLayerName(), "");
  EXPECT_EQ(var("s.current_message_layer"), "");
  EXPECT_EQ(text().fontStack().size(), 1u);
}

TEST_F(TextHost, ChgmsgSwitchesStacksAndReports) {
  bootWithHosts();
  run("chgmsg");  // no id: a random numeric name, the previous name pushed
  const std::string numbered = text().currentLayerName();
  EXPECT_FALSE(numbered.empty());
  EXPECT_EQ(numbered.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_EQ(var("s.current_message_layer"), numbered);
  // stack 0 switches without pushing the previous name. layered 1 puts the layer in the layer
  // tree, where "~side" finds the same node.
  run("chgmsg", {{"id", "side"}, {"stack", "0"}, {"layered", "1"}});
  EXPECT_TRUE(m_drawing->findForEdit("side"));  // in the layer tree
  EXPECT_EQ(m_drawing->findTarget("~side"), m_drawing->findForEdit("side"));
  run("/chgmsg");  // back to "" (the switch to side pushed nothing)
  EXPECT_EQ(text().currentLayerName(), "");
  // With nothing left to pop, /chgmsg reports the missing pair and stays on "".
  run("/chgmsg");
  EXPECT_EQ(text().currentLayerName(), "");
  // The empty layer name leaves two spaces in the change message.
  EXPECT_EQ(takeMessages(),
            "main.iet(7): [chgmsg] メッセージレイヤーが " + numbered +
                " に変更されました。\n"
                "main.iet(7): [chgmsg] メッセージレイヤーが side に変更されました。\n"
                "main.iet(7): [/chgmsg] メッセージレイヤーが  に変更されました。\n"
                "main.iet(7): [/chgmsg] 対になるchgmsgタグが見つかりません。"
                "現在のメッセージレイヤーは  です。\n");
}

TEST_F(TextHost, FontStackPushesReplacesAndNeverPopsTheLast) {
  bootWithHosts();
  run("font", {{"size", "30"}});
  run("font", {{"size", "40"}, {"stack", "0"}});  // replaces the top
  EXPECT_EQ(text().fontStack().size(), 2u);
  EXPECT_EQ(text().currentLayer().getProperty().size, 40);
  // Popping the one pushed entry brings back the default size 24. A second pop would empty the
  // stack, so it is refused and reported.
  run("/font");
  EXPECT_EQ(text().currentLayer().getProperty().size, 24);
  run("/font");
  EXPECT_EQ(text().fontStack().size(), 1u);
  EXPECT_EQ(takeMessages(), "main.iet(7): [/font] 対になるfontタグが見つかりません。\n");
  // fontdefault changes nothing on screen until fontinit.
  run("fontdefault", {{"size", "12"}});
  EXPECT_EQ(text().currentLayer().getProperty().size, 24);
  run("fontinit");
  EXPECT_EQ(text().currentLayer().getProperty().size, 12);
}

// The in list takes the first item and the hide list the second, which is marked out. The "other"
// mode adds nothing. init empties only the list named by type.
TEST_F(TextHost, ScetweenFillsAndEmptiesTheListsOfTheCurrentLayer) {
  bootWithHosts();
  run("scetween", {{"mode", "add"}, {"type", "in"}, {"param", "alpha"}, {"diff", "-255"}});
  run("scetween", {{"mode", "add"}, {"type", "hide"}, {"param", "top"}});
  run("scetween", {{"mode", "other"}, {"type", "in"}, {"param", "alpha"}});
  EXPECT_EQ(text().currentList(CTextHost::kListIn).size(), 1u);
  EXPECT_EQ(text().currentList(CTextHost::kListHide).size(), 1u);
  EXPECT_TRUE(text().currentList(CTextHost::kListHide)[0].out);
  run("scetween", {{"mode", "init"}, {"type", "in"}});
  EXPECT_TRUE(text().currentList(CTextHost::kListIn).empty());
  EXPECT_EQ(text().currentList(CTextHost::kListHide).size(), 1u);
}

// With layer given, the same settings set both the click glyph and the page glyph, and left/top
// are copied into rpleft/rptop. The second call, with only rp settings, clears the click glyph,
// replaces pageLayer and rptop, and keeps homing.
TEST_F(TextHost, GlyphCopiesTheClickGlyphToThePageGlyph) {
  bootWithHosts();
  run("glyph", {{"layer", "mark"}, {"left", "3"}, {"top", "4"}, {"homing", "1"}});
  CGlyphInfo info = text().glyphInfo();
  EXPECT_TRUE(info.hasClickGlyph && info.hasPageGlyph && info.homing);
  EXPECT_EQ(info.pageLayer, "mark");
  EXPECT_EQ(info.rpleft, 3);
  EXPECT_EQ(info.rptop, 4);
  run("glyph", {{"rplayer", "page"}, {"rptop", "9"}});
  info = text().glyphInfo();
  EXPECT_FALSE(info.hasClickGlyph);
  EXPECT_EQ(info.pageLayer, "page");
  EXPECT_EQ(info.rptop, 9);
  EXPECT_TRUE(info.homing);  // kept when absent
}

// With allfont 1, entry 0 is the font text form. The print record escapes the comma in its data,
// rt is recorded, and the replayed print and linkdisable are not, giving three entries.
TEST_F(TextHost, RecordedTagsFeedGetMessageTagsUntilThePageTurns) {
  bootWithHosts();
  run("print", {{"data", "a,b"}});
  run("rt");
  run("print", {{"data", "c"}}, true);  // a replay records nothing
  run("linkdisable");                   // not a recorded tag
  run("var", {{"system", "get_message_tags"}, {"id", ""}, {"allfont", "1"}, {"name", "f.t"}});
  EXPECT_EQ(var("f.t.size"), "3");
  EXPECT_EQ(var("f.t.0").rfind("font,left,0,top,0,width,640,", 0), 0u);
  EXPECT_EQ(var("f.t.1"), "print,data,a\\,b");
  EXPECT_EQ(var("f.t.2"), "rt");
  // An unknown layer id writes no result at all, not even a size.
  run("var", {{"system", "get_message_tags"}, {"id", "nothing"}, {"name", "f.n"}});
  EXPECT_EQ(engine->variables().find("f.n.size"), nullptr);
  // rp empties the record kept for the "" layer.
  run("rp");
  EXPECT_TRUE(engine->saveData().textRecords()[""].empty());
}

// Level 1 writes no trace lines. A stray /ruby and a nested ruby are each reported, yet the second
// ruby leaves the ruby open. Text printed inside a ruby is held until /ruby, so no character is
// laid out yet.
TEST_F(TextHost, RubyMistakesAreReported) {
  bootWithHosts(1);
  run("/ruby");
  run("ruby", {{"text", "x"}});
  run("ruby", {{"text", "y"}});
  EXPECT_TRUE(text().inRuby());
  run("print", {{"data", "a"}});  // collected, not laid out
  EXPECT_EQ(text().currentLayer().getCharacterCount(), 0);
  run("/ruby");
  EXPECT_FALSE(text().inRuby());
  EXPECT_EQ(takeMessages(),
            "main.iet(7): [/ruby] 対になるrubyタグが見つかりません。\n"
            "main.iet(7): [ruby] rubyタグは二重にできません。\n");
}

// "~" names the current message layer and "~backlog" the backlog. lyprop on "~" sets both the
// layer node and the text layer, and keeps a layer record under "~". An unknown "~" id is
// reported.
TEST_F(TextHost, MessageLayerIdsReachTheLayerTags) {
  bootWithHosts(2);
  run("lyprop", {{"id", "~"}, {"left", "5"}, {"alpha", "100"}});
  const std::shared_ptr<CVelmoraLayer> node = text().findMessageLayer("");
  ASSERT_TRUE(node);
  EXPECT_EQ(node->getLeft(), 5);
  EXPECT_EQ(text().currentLayer().getAlpha(), 100);
  EXPECT_EQ(engine->saveData().layerRecords().count("~"), 1u);
  run("lytween",
      {{"id", "~backlog"}, {"param", "top"}, {"from", "0"}, {"to", "8"}, {"time", "100"}});
  EXPECT_FALSE(text().findMessageLayer("backlog")->tweenIds().empty());
  run("lyprop", {{"id", "~nothing"}, {"left", "1"}});
  EXPECT_EQ(takeMessages(),
            "main.iet(7): [lyprop id=\"~nothing\"] 指定されたレイヤーが見つかりません。\n");
}

// Plain listing drops the "@" form and the repeat, leaving two families; vertical listing returns
// only the "@" family.
TEST_F(TextHost, GetFontListsJapaneseFamiliesOnceEitherVerticalOrNot) {
  bootWithHosts();
  run("var", {{"system", "get_font"}, {"name", "f.h"}});
  EXPECT_EQ(var("f.h.size"), "2");
  EXPECT_EQ(var("f.h.0"), "IPAGothic");
  EXPECT_EQ(var("f.h.1"), "IPAMincho");
  run("var", {{"system", "get_font"}, {"vertical", "1"}, {"name", "f.v"}});
  EXPECT_EQ(var("f.v.size"), "1");
  EXPECT_EQ(var("f.v.0"), "@IPAGothic");
}

}  // namespace
}  // namespace velmora
