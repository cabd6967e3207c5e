/*
 * Implements the engine's sound host with two sound managers, one for music and one for effects,
 * each built with its own loaders and its own player factory on the same device. Building the
 * system also registers the sound tags in the engine's tag table. Each frame, `update` advances
 * the managers' tweens and then their players. `syncVolumes` copies the master volumes and
 * per-channel gain variables into the managers, and drops channels whose effect has stopped.
 * Finish handlers post a script record as an engine event, and `writeSoundInfo` copies music and
 * channel state into script variables.
 */
#include "sound/sound_system.h"

#include <cassert>

#include "engine/velmora.h"
#include "files/pack_file.h"
#include "sound/sound_tags.h"
#include "variables/velmora_variables.h"

namespace velmora {

namespace {

// The engine's loaders: Ogg Vorbis first, then WAV, over the game's files.
std::shared_ptr<CSoundLoaders> makeLoaders() {
  // Each call builds a separate loader set, so music and effects never share one.
  auto loaders = std::make_shared<CSoundLoaders>(std::make_shared<CVelmoraPackFileFactory>());
  loaders->registerLoader(std::make_shared<CVorbisLoader>());
  loaders->registerLoader(std::make_shared<CWaveLoader>());
  return loaders;
}

// Followed by a channel id to name that channel's gain variable: channel "rain" reads
// "s.segain.rain".
constexpr const char* kChannelGainPrefix = "s.segain.";

}  // namespace

// Members are built in declaration order, not the order of this list, so `m_managers` exists
// before either manager is constructed.
CSoundSystem::CSoundSystem(CVelmora& engine, ISoundDevice& device)
    : m_engine(engine),
      m_music(std::make_shared<CSoundPlayerFactory>(device), makeLoaders(), m_managers),
      m_effects(std::make_shared<CSoundPlayerFactory>(device), makeLoaders(), m_managers) {
  // A name declared twice is a defect of the family, never of a game.
  [[maybe_unused]] const bool duplicate = addSoundTags(engine.tags(), *this);
  // Checked only in debug builds; in a release build the result is dropped.
  assert(!duplicate);
}

CSoundSystem::~CSoundSystem() = default;

// Handle 0 is what `create` returns on failure, so after a reset both music handles stand for no
// sound.
void CSoundSystem::reset() {
  m_music.clear();
  m_effects.clear();
  m_musicHandle = 0;
  m_previousMusicHandle = 0;
  m_channels.clear();
  m_recorded = SRecordedState();
}

void CSoundSystem::update() {
  // Tweens run before `updateAll`, so gains and pans moved this frame are in place when the
  // players update.
  const std::int64_t now = m_engine.frameTime();
  m_music.updateTweens(now);
  m_effects.updateTweens(now);
  m_music.updateAll();
  m_effects.updateAll();
}

// A volume is set only when it differs from the manager's current value, so an unchanged variable
// costs nothing.
void CSoundSystem::syncVolumes() {
  CVelmoraVariables& variables = m_engine.variables();
  const std::int32_t musicVolume = variables.getInt("s.bgmvol");
  if (musicVolume != m_music.getMasterVolume()) m_music.setMasterVolume(musicVolume);
  const std::int32_t effectVolume = variables.getInt("s.sevol");
  if (effectVolume != m_effects.getMasterVolume()) m_effects.setMasterVolume(effectVolume);
  for (auto channel = m_channels.begin(); channel != m_channels.end();) {
    const CSoundManager::Handle handle = channel->second;
    // Finished effects leave the map here; `erase` returns the next element, which is why the loop
    // skips its own increment. From then on `channelHandle` returns -1 for that id.
    if (m_effects.isPlaying(handle) == 0) {
      channel = m_channels.erase(channel);
      continue;
    }
    const std::string gainName = kChannelGainPrefix + channel->first;
    // An undeclared gain variable leaves the channel gain as it is, rather than reading it as 0.
    if (variables.find(gainName) != nullptr) {
      const std::int32_t gain = variables.getInt(gainName);
      if (gain != m_effects.getGain(handle, CSoundManager::kChannelGain))
        m_effects.setGain(handle, CSoundManager::kChannelGain, gain, 0);
    }
    ++channel;
  }
}

// The tag handlers treat any negative result as an unknown channel.
std::int32_t CSoundSystem::channelHandle(const std::string& name) {
  auto found = m_channels.find(name);
  return found == m_channels.end() ? -1 : found->second;
}

bool CSoundSystem::isPlaying(std::int32_t handle) {
  return m_effects.isPlaying(handle) != 0;
}

void CSoundSystem::setFinishHandler(const std::string& id, const CScriptBlock& record) {
  // The record is captured by value, so the event still carries the tag after the caller's block
  // is gone. An empty id means the current music.
  ISoundPlayer::FinishAction action = [this, record] { m_engine.postEvent(0, false, record); };
  if (id.empty()) {
    m_music.setFinishAction(m_musicHandle, std::move(action));
    return;
  }
  auto channel = m_channels.find(id);
  // An id with no live channel is ignored, and no handler is kept for a later effect on that id.
  if (channel != m_channels.end()) m_effects.setFinishAction(channel->second, std::move(action));
}

void CSoundSystem::clearFinishHandler(const std::string& id) {
  if (id.empty()) {
    m_music.clearFinishAction(m_musicHandle);
    return;
  }
  auto channel = m_channels.find(id);
  if (channel != m_channels.end()) m_effects.clearFinishAction(channel->second);
}

// With `hasId`, writes `.playing`, `.gain` and `.pan` under `name` for that channel, or only
// `.playing` = 0 for an unknown id. Without it, writes the music's three values, then `.size` and
// one numbered group per channel in map key order. For example, name "snd" with channels "a" and
// "b" gives snd.0.id = "a" and snd.1.id = "b".
void CSoundSystem::writeSoundInfo(const std::string& id, bool hasId, const std::string& name,
                                  CVelmoraVariables& variables) {
  auto writeThree = [&variables](const std::string& prefix, CSoundManager& manager,
                                 CSoundManager::Handle handle) {
    variables.setInt(prefix + ".playing", manager.isPlaying(handle));
    // Only the tag gain is reported; the channel gain from `s.segain.*` is not included.
    variables.setInt(prefix + ".gain", manager.getGain(handle, CSoundManager::kTagGain));
    variables.setInt(prefix + ".pan", manager.getPan(handle));
  };
  if (hasId) {
    auto channel = m_channels.find(id);
    if (channel == m_channels.end())
      variables.setInt(name + ".playing", 0);
    else
      writeThree(name, m_effects, channel->second);
    return;
  }
  writeThree(name, m_music, m_musicHandle);
  variables.setInt(name + ".size", static_cast<std::int32_t>(m_channels.size()));
  std::int32_t index = 0;
  for (const auto& channel : m_channels) {
    const std::string prefix = name + "." + std::to_string(index++);
    variables.setString(prefix + ".id", channel.first);
    writeThree(prefix, m_effects, channel.second);
  }
}

}  // namespace velmora
