#include "app/platform/headless/headless_runner.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "app/frame_loop.h"
#include "app/movie_sound.h"
#include "app/platform/headless/headless_audio_sink.h"
#include "app/platform/headless/headless_host.h"
#include "app/renderer_choice.h"
#include "app/session/frame_keeper.h"
#include "app/session/session_file.h"
#include "app/session/session_input.h"
#include "app/session/session_player.h"
#include "app/session/virtual_clock.h"
#include "app/startup_messages.h"
#include "app/text_side.h"
#include "base/dynamic_variables.h"
#include "display/renderer_host.h"
#include "engine/velmora.h"
#include "files/archive_index.h"
#include "input/fps.h"
#include "input/input.h"
#include "lua/lua_bridge.h"
#include "net/velmora_http.h"
#include "sound/sound_mixer.h"
#include "sound/sound_system.h"
#include "video/video.h"

namespace velmora {

namespace {

void reportBootFailure() {
  const CDynamicVariables& store = settings();
  showMessageBox(kStartupErrorCaption,
                 bootFailureText(packPath(), store.getString("GameDataPath"),
                                 store.getString("SaveDataPath"), store.getString("ini.Boot")));
}

}  // namespace

int runHeadless(const SRunOptions& options, const std::string& startDirectory) {
  SSession session;
  if (!options.sessionPath.empty() && loadSessionFile(options.sessionPath, session)) {
    std::fprintf(stderr, "velmora: cannot read the session file %s\n", options.sessionPath.c_str());
    return 1;
  }

  const CDynamicVariables& store = settings();
  const int width = options.width != 0 ? options.width : store.getInt("ini.Width");
  const int height = options.height != 0 ? options.height : store.getInt("ini.Height");

  // The presenter and the input source share the client size, so mouse positions in the
  // session are window positions the screen matrix converts like a real window's.
  CFrameKeeper window(width, height);
  // The order a window creates them in: the input state, then the engine, then its boot.
  CSessionInput source(width, height);
  CInput input(source);
  CVirtualClock clock;
  CFps fps(clock, 60);
  CHeadlessHost host(options.seed, clock);
  auto engine = std::make_unique<CVelmora>(input, &host);
  // The drawing side comes after the engine and before its boot, as a window makes it.
  CRendererHost rendererHost(*engine, &window, chooseRenderer);
  engine->attachRendererHost(&rendererHost);
  CTextSide text(*engine, rendererHost);
  // The sound mixes in virtual time: each frame's share of samples after the frame's update.
  CSoundMixer mixer;
  CSoundSystem sound(*engine, mixer);
  engine->attachSoundHost(&sound);
  // A movie's sound goes into the same mix; it outlives the video side that writes into it.
  CMovieSound movieSound(mixer);
  CHeadlessAudioSink audio;
  if (!options.audioOutPath.empty() && audio.writeTo(options.audioOutPath)) {
    std::fprintf(stderr, "velmora: cannot write the audio file %s\n", options.audioOutPath.c_str());
    engine->attachSoundHost(nullptr);
    return 1;
  }
  (void)audio.start(
      [&mixer](std::int16_t* samples, std::size_t frames) { mixer.mix(samples, frames); });
  // Lua comes before the boot: the boot script's Lua sections run as it loads.
  CLua lua(*engine);
  engine->attachLuaHost(&lua);
  CVelmoraHttp http(*engine);
  // Frames run on the virtual clock: a request ends in the frame after its tag, however fast
  // the server answers.
  http.setWaitForCompletion(true);
  engine->attachHttpHost(&http);
  // Movies and video layers; it attaches itself to the engine and the drawing side.
  CVideo video(*engine, rendererHost);
  video.setAudioOutput(&movieSound);
  if (engine->boot()) {
    // Like every start-up failure, this ends the process normally after the notice.
    reportBootFailure();
    engine->attachLuaHost(nullptr);
    return 0;
  }

  CFrameLoop loop(fps, input, *engine);
  loop.setAlwaysFreeRunning(true);
  loop.setDraw([&rendererHost] { rendererHost.drawFrame(); });

  CSessionPlayer player(std::move(session), startDirectory);
  player.setTextDump([&text] { return text.textDump(); });
  for (std::uint32_t frame = 1; frame <= options.frames; ++frame) {
    clock.setFrame(frame);
    if (player.beginFrame(frame, source, input, engine->variables())) break;
    loop.runFrame();
    movieSound.update();
    audio.mixFrame(frame);
    player.endFrame(frame, window);
    if (loop.engineFinished()) break;
  }

  loop.closeWindow();
  audio.stop();
  engine->attachSoundHost(nullptr);
  engine->attachLuaHost(nullptr);
  engine->attachHttpHost(nullptr);
  return 0;
}

}  // namespace velmora
