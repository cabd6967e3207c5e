// The voice tags in the page history: the sound side records `voice` and `/voice` into the
// current message layer's page record through the engine's text host, so the backlog can turn
// the voiced text into a link; replayed tags are not recorded again.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/layer_test_support.h"
#include "display/renderer_host.h"
#include "engine/engine_fixture.h"
#include "engine/save_data.h"
#include "platform/font_source.h"
#include "sound/sound_mixer.h"
#include "sound/sound_system.h"
#include "text/text_host.h"

namespace velmora {
namespace {

class VoiceHistory : public EngineTest {
 protected:
  void TearDown() override {
    if (engine) {
      engine->attachSoundHost(nullptr);
      engine->attachTextHost(nullptr);
    }
    m_sound.reset();
    m_text.reset();
    m_drawing.reset();
    EngineTest::TearDown();
  }

  void boot() {
    write("main.iet", "[s]\n");
    engine = std::make_unique<CVelmora>(input, &host);
    m_drawing = std::make_unique<CRendererHost>(*engine, &m_window);
    engine->attachRendererHost(m_drawing.get());
    m_text = std::make_unique<CTextHost>(*engine, *m_drawing, &m_fonts);
    engine->attachTextHost(m_text.get());
    m_drawing->setMessageLayerSource(m_text.get());
    m_sound = std::make_unique<CSoundSystem>(*engine, m_mixer);
    engine->attachSoundHost(m_sound.get());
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

  // The page record of the message layer `layer` as "name[:file]" entries.
  std::vector<std::string> records(const std::string& layer) {
    std::vector<std::string> names;
    for (const CScriptBlock& block : engine->saveData().textRecords()[layer])
      names.push_back(block.name + (block.has("file") ? ":" + block.get("file") : ""));
    return names;
  }

  CNullFontSource m_fonts;
  testing::CMemoryWindow m_window{32, 16};
  CSoundMixer m_mixer;
  std::unique_ptr<CRendererHost> m_drawing;
  std::unique_ptr<CTextHost> m_text;
  std::unique_ptr<CSoundSystem> m_sound;
};

TEST_F(VoiceHistory, VoiceTagsAreRecordedAroundTheirTextUnlessReplayed) {
  boot();
  run("print", {{"data", "a"}});
  run("voice", {{"file", "v1.wav"}, {"id", "voice"}});
  run("print", {{"data", "b"}});
  run("/voice");
  // A replay (a load rebuilding the page) leaves the record as it is.
  run("voice", {{"file", "v2.wav"}, {"id", "voice"}}, true);
  run("/voice", {}, true);
  EXPECT_EQ(records(""), (std::vector<std::string>{"print", "voice:v1.wav", "print", "/voice"}));
}

TEST_F(VoiceHistory, VoiceTagsGoToTheCurrentMessageLayer) {
  boot();
  run("chgmsg", {{"id", "side"}});
  run("voice", {{"file", "v.wav"}});
  run("/voice");
  EXPECT_EQ(records("side"), (std::vector<std::string>{"voice:v.wav", "/voice"}));
  EXPECT_TRUE(records("").empty());
}

}  // namespace
}  // namespace velmora
