// Finding a sound by name, with and without extension, and the loader that reads it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sound/sound_loaders.h"
#include "sound/vorbis.h"
#include "sound/wave.h"
#include "sound_fixtures.h"
#include "support/temp_directory.h"

namespace velmora {
namespace {

class SoundLoaders : public ::testing::Test {
 protected:
  SoundLoaders() : loaders(std::make_shared<CFileFactory>()) {
    EXPECT_FALSE(loaders.registerLoader(vorbis));
    EXPECT_FALSE(loaders.registerLoader(wave));
    EXPECT_FALSE(loaders.registerLoader(vorbis));  // the same object again: not added twice
  }

  // Which kind of source `name` loads as: "ogg", "wav" or "" when it does not load.
  std::string kindOf(const std::string& name) {
    std::shared_ptr<ISound> sound;
    if (loaders.loadByName(sound, directory.path() + "/" + name)) return "";
    if (dynamic_cast<CVorbis*>(sound.get())) return "ogg";
    return dynamic_cast<CWave*>(sound.get()) ? "wav" : "?";
  }

  TemporaryDirectory directory;
  std::shared_ptr<ISoundLoader> vorbis = std::make_shared<CVorbisLoader>();
  std::shared_ptr<ISoundLoader> wave = std::make_shared<CWaveLoader>();
  CSoundLoaders loaders;
};

TEST_F(SoundLoaders, FindsFilesByNameAndContent) {
  const std::string ogg = testing::oggFile(testing::tone(1000, 1, 440, 5000), 1);
  const std::string wav = testing::wave16({1, 2, 3, 4}, 2);
  directory.write("bgm.ogg", ogg);
  directory.write("bgm.wav", wav);
  directory.write("only.wav", wav);
  directory.write("upper.WAV", wav);
  directory.write("noext", wav);
  directory.write("liar.wav", ogg);  // content decides when the extension's loader fails
  directory.write("junk.ogg", "not a sound at all");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"bgm", "ogg"},       {"bgm.wav", "wav"}, {"only", "wav"},     {"upper", "wav"},
      {"upper.WAV", "wav"}, {"noext", "wav"},   {"liar.wav", "ogg"}, {"junk.ogg", ""},
      {"junk", ""},         {"missing", ""},
  };
  for (const auto& [name, kind] : cases) EXPECT_EQ(kindOf(name), kind) << name;
}

TEST_F(SoundLoaders, TheRegistryNamesNoExtension) {
  std::vector<std::string> extensions = {"x"};
  loaders.getExtensions(extensions);
  EXPECT_TRUE(extensions.empty());
  vorbis->getExtensions(extensions);
  EXPECT_EQ(extensions, (std::vector<std::string>{"ogg", "OGG"}));
  wave->getExtensions(extensions);
  EXPECT_EQ(extensions, (std::vector<std::string>{"wav", "WAV"}));
}

}  // namespace
}  // namespace velmora
