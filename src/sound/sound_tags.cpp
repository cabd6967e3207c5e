/*
 * Binds each sound tag name to a function that works on the system's music manager and its current
 * and previous handles, or on its effect manager and its map of named channels. When not
 * replaying, the functions also keep the recorded state a save stores: the last looping music tag,
 * the last looping effect tag per channel, and later gain and pan changes written into those tags.
 * With `replay` set, sounds still play but the recorded state is left alone, so replaying recorded
 * tags does not rewrite them. Voices go into the page history instead of the record.
 */
#include "sound/sound_tags.h"

#include <string>

#include "engine/velmora.h"
#include "sound/sound_system.h"
#include "tags/tag_parameters.h"
#include "variables/velmora_variables.h"

namespace velmora {

namespace {

using SoundTagFunction = void (*)(CSoundSystem& sound, const CScriptBlock& block, bool replay);

// The wrapper captures the system by reference and ignores the engine argument the table passes
// in.
TagHandler onSound(CSoundSystem& sound, SoundTagFunction function) {
  return [&sound, function](CVelmora&, const CScriptBlock& block, bool replay) {
    function(sound, block, replay);
  };
}

// The message logged against the `file` parameter when a sound cannot be created.
constexpr const char* kFileNotPlayable = "指定されたファイルは見つからないか、非対応形式です。";

void reportUnplayable(CSoundSystem& sound, const CScriptBlock& block) {
  sound.engine().logTagError(block, {"file"}, kFileNotPlayable, 1);
}

// Stores a parameter of a fade or pan tag in the recorded play tag, when there is one.
void updateRecord(CScriptBlock& record, const CScriptBlock& block, const char* key) {
  // A record with an empty name was never filled by a looping play, so a fade or pan made before
  // one is not stored.
  if (!record.name.empty()) record.parameters[key] = paramText(block, key);
}

// The common end of `splay` and `sxfade`: tag gain, pan, play with the fade-in, the record.
void startMusic(CSoundSystem& sound, const CScriptBlock& block, bool replay) {
  // Gain and pan are set with time 0 before `play`, so the sound starts at those values instead of
  // moving to them.
  CSoundManager& music = sound.music();
  const CSoundManager::Handle handle = sound.musicHandle();
  if (block.has("gain")) music.setGain(handle, CSoundManager::kTagGain, paramInt(block, "gain"), 0);
  if (block.has("pan")) music.setPan(handle, paramInt(block, "pan"), 0);
  // Music loops unless the tag says otherwise.
  const bool loop = paramBool(block, "loop", true);
  music.play(handle, paramInt(block, "time", 0), loop);
  if (replay) return;
  CSoundSystem::SRecordedState& recorded = sound.recorded();
  recorded.music = loop;
  // A non-looping play clears `recorded.music` but keeps the previous looping tag in
  // `musicRecord`.
  if (loop) recorded.musicRecord = block;
}

void playMusicTag(CSoundSystem& sound, const CScriptBlock& block, bool replay) {
  CSoundManager& music = sound.music();
  // Both the current and the previous piece stop at once, which also cuts off any cross-fade still
  // running.
  music.stop(sound.musicHandle(), 0);
  music.stop(sound.previousMusicHandle(), 0);
  sound.previousMusicHandle() = 0;
  sound.musicHandle() = music.create(paramText(block, "file"), false);
  // On failure the handle stays 0 and the recorded state is left as it was.
  if (sound.musicHandle() == 0) {
    reportUnplayable(sound, block);
    return;
  }
  startMusic(sound, block, replay);
}

// A piece that is still fading out from an earlier `sxfade` is cut at once. The current piece then
// becomes the previous one and fades out over `time`.
void crossFadeMusicTag(CSoundSystem& sound, const CScriptBlock& block, bool replay) {
  CSoundManager& music = sound.music();
  music.stop(sound.previousMusicHandle(), 0);
  sound.previousMusicHandle() = sound.musicHandle();
  sound.musicHandle() = music.create(paramText(block, "file"), false);
  // The old piece fades out even when the new one cannot play.
  music.stop(sound.previousMusicHandle(), paramInt(block, "time", 0));
  if (sound.musicHandle() == 0) {
    reportUnplayable(sound, block);
    return;
  }
  startMusic(sound, block, replay);
}

// Shared by `sstop` and `sfadeout`; a missing `time` stops at once. The looping tag stays in
// `musicRecord`, but `music` = false marks it as not playing.
void stopMusicTag(CSoundSystem& sound, const CScriptBlock& block, bool replay) {
  sound.music().stop(sound.musicHandle(), paramInt(block, "time", 0));
  if (!replay) sound.recorded().music = false;
}

void fadeMusicTag(CSoundSystem& sound, const CScriptBlock& block, bool replay) {
  sound.music().setGain(sound.musicHandle(), CSoundManager::kTagGain, paramInt(block, "gain"),
                        paramInt(block, "time", 0));
  // The fade's target gain goes into the recorded tag, so a load starts the music at the level it
  // faded to.
  if (!replay) updateRecord(sound.recorded().musicRecord, block, "gain");
}

void panMusicTag(CSoundSystem& sound, const CScriptBlock& block, bool replay) {
  sound.music().setPan(sound.musicHandle(), paramInt(block, "pan"), paramInt(block, "time", 0));
  if (!replay) updateRecord(sound.recorded().musicRecord, block, "pan");
}

void playEffectTag(CSoundSystem& sound, const CScriptBlock& block, bool replay) {
  CSoundManager& effects = sound.effects();
  const std::string id = paramText(block, "id");
  auto& channels = sound.channels();
  // An id already in use has its effect stopped and removed first. This happens even when the new
  // tag is then skipped or fails, which leaves the channel empty.
  if (auto channel = channels.find(id); channel != channels.end()) {
    effects.stop(channel->second, 0);
    channels.erase(channel);
  }
  // A skippable effect is dropped while the engine skips; the return comes before the record
  // update, so the recorded entry for the id is unchanged.
  if (paramInt(block, "skippable", 0) != 0 && sound.engine().isSkipping()) return;
  const bool loop = paramBool(block, "loop", false);
  const CSoundManager::Handle handle = effects.create(paramText(block, "file"), !loop);
  if (handle == 0) {
    reportUnplayable(sound, block);
    return;
  }
  // The channel is registered before `play`, so it exists even if the effect ends within the same
  // call.
  channels[id] = handle;
  if (block.has("gain"))
    effects.setGain(handle, CSoundManager::kTagGain, paramInt(block, "gain"), 0);
  if (block.has("pan")) effects.setPan(handle, paramInt(block, "pan"), 0);
  CVelmoraVariables& variables = sound.engine().variables();
  const std::string gainName = "s.segain." + id;
  // The channel gain variable is applied here as well as in `syncVolumes`, so the effect starts at
  // that gain rather than one frame later.
  if (variables.find(gainName) != nullptr)
    effects.setGain(handle, CSoundManager::kChannelGain, variables.getInt(gainName), 0);
  effects.play(handle, paramInt(block, "time", 0), loop);
  if (replay) return;
  // A one-shot effect removes any earlier looping record for the id, because that effect was
  // stopped above.
  if (loop)
    sound.recorded().channels[id] = block;
  else
    sound.recorded().channels.erase(id);
}

// An id with no live channel is ignored, and the record is left alone.
void stopEffectTag(CSoundSystem& sound, const CScriptBlock& block, bool replay) {
  const std::int32_t handle = sound.channelHandle(paramText(block, "id"));
  if (handle < 0) return;
  sound.effects().stop(handle, paramInt(block, "time", 0));
  if (!replay) sound.recorded().channels.erase(paramText(block, "id"));
}

void fadeEffectTag(CSoundSystem& sound, const CScriptBlock& block, bool replay) {
  const std::string id = paramText(block, "id");
  const std::int32_t handle = sound.channelHandle(id);
  if (handle < 0) return;
  sound.effects().setGain(handle, CSoundManager::kTagGain, paramInt(block, "gain"),
                          paramInt(block, "time", 0));
  auto& records = sound.recorded().channels;
  // Only an id that already has a looping record stores the new gain; one-shot channels keep no
  // record.
  if (auto record = records.find(id); !replay && record != records.end())
    updateRecord(record->second, block, "gain");
}

void panEffectTag(CSoundSystem& sound, const CScriptBlock& block, bool replay) {
  const std::string id = paramText(block, "id");
  const std::int32_t handle = sound.channelHandle(id);
  if (handle < 0) return;
  // The pan is recorded the same way as the gain in `fadeEffectTag`.
  sound.effects().setPan(handle, paramInt(block, "pan"), paramInt(block, "time", 0));
  auto& records = sound.recorded().channels;
  if (auto record = records.find(id); !replay && record != records.end())
    updateRecord(record->second, block, "pan");
}

// A voice is an effect that is not played again when a load replays the recorded tags; the
// backlog plays it again from the page history instead, where the tag is recorded (the text
// between it and `/voice` becomes the link that replays it).
void voiceTag(CSoundSystem& sound, const CScriptBlock& block, bool replay) {
  // Replays skip the voice completely, including the page history entry.
  if (replay) return;
  // The history entry is recorded before playing, so it is kept even when the file cannot be
  // played.
  sound.engine().textHost().recordMessageTag(block);
  playEffectTag(sound, block, false);
}

// Marks the end of a voice's text in the page history; it has no sound of its own.
void endVoiceTag(CSoundSystem& sound, const CScriptBlock& block, bool replay) {
  if (!replay) sound.engine().textHost().recordMessageTag(block);
}

}  // namespace

// `sfadein` and `sefadein` share their play handlers with `splay` and `seplay`; any fade-in comes
// only from the tag's `time` parameter. Returns `tags.add`'s result unchanged.
bool addSoundTags(CTagTable& tags, CSoundSystem& sound) {
  return tags.add("sound/sound_tags", {
                                          {"splay", onSound(sound, playMusicTag)},
                                          {"sfadein", onSound(sound, playMusicTag)},
                                          {"sxfade", onSound(sound, crossFadeMusicTag)},
                                          {"sstop", onSound(sound, stopMusicTag)},
                                          {"sfadeout", onSound(sound, stopMusicTag)},
                                          {"sfade", onSound(sound, fadeMusicTag)},
                                          {"span", onSound(sound, panMusicTag)},
                                          {"seplay", onSound(sound, playEffectTag)},
                                          {"sefadein", onSound(sound, playEffectTag)},
                                          {"sestop", onSound(sound, stopEffectTag)},
                                          {"sefadeout", onSound(sound, stopEffectTag)},
                                          {"sefade", onSound(sound, fadeEffectTag)},
                                          {"sepan", onSound(sound, panEffectTag)},
                                          {"voice", onSound(sound, voiceTag)},
                                          {"/voice", onSound(sound, endVoiceTag)},
                                      });
}

}  // namespace velmora
