#include "app/platform/sdl/sdl_runner.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/frame_loop.h"
#include "app/frame_stats.h"
#include "app/movie_sound.h"
#include "app/platform/sdl/sdl_audio_sink.h"
#include "app/platform/sdl/sdl_clock.h"
#include "app/platform/sdl/sdl_events.h"
#include "app/platform/sdl/sdl_gl_presenter.h"
#include "app/platform/sdl/sdl_host.h"
#include "app/platform/sdl/sdl_input.h"
#include "app/platform/sdl/sdl_presenter.h"
#include "app/platform/sdl/sdl_window.h"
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

// The sanitizer builds check for leaks at exit. The system's D-Bus library, which SDL starts for
// the screen saver and input methods, keeps a buffer for the life of the process by design; it is
// not a leak of ours. Without a sanitizer nothing calls this.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}

namespace velmora {

namespace {

// Whether a window system may be there at all. SDL would try every backend it knows, and some of
// them allocate for good even when they fail; without any of these variables none can succeed.
bool displayMayExist() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return true;
  }
  return false;
}

// SDL's video subsystem for the length of the run.
class CSdlVideo {
 public:
  CSdlVideo() {
    // The close button is the window's business (the game may take it over); only a signal
    // should ask the whole process to quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    m_ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  ~CSdlVideo() {
    if (m_ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
  }
  CSdlVideo(const CSdlVideo&) = delete;
  CSdlVideo& operator=(const CSdlVideo&) = delete;

  bool ok() const { return m_ok; }

 private:
  bool m_ok = false;
};

void reportBootFailure(bool deterministic) {
  const CDynamicVariables& store = settings();
  showSdlMessageBox(nullptr, kStartupErrorCaption,
                    bootFailureText(packPath(), store.getString("GameDataPath"),
                                    store.getString("SaveDataPath"), store.getString("ini.Boot")),
                    deterministic);
}

}  // namespace

int runWindowed(const SWindowOptions& options, const std::string& startDirectory) {
  SSession session;
  if (!options.run.sessionPath.empty() && loadSessionFile(options.run.sessionPath, session)) {
    std::fprintf(stderr, "velmora: cannot read the session file %s\n",
                 options.run.sessionPath.c_str());
    return 1;
  }

  if (!displayMayExist()) {
    std::fprintf(stderr,
                 "velmora: no display to open the game window on (neither DISPLAY nor "
                 "WAYLAND_DISPLAY is set); -headless runs the game without a window\n");
    return kNoDisplayExitCode;
  }
  CSdlVideo video;
  if (!video.ok()) {
    std::fprintf(stderr,
                 "velmora: no display to open the game window on (%s); -headless runs the game "
                 "without a window\n",
                 SDL_GetError());
    return kNoDisplayExitCode;
  }

  const CDynamicVariables& store = settings();
  const bool deterministic = options.deterministic;
  const int width = options.run.width != 0 ? options.run.width : store.getInt("ini.Width");
  const int height = options.run.height != 0 ? options.run.height : store.getInt("ini.Height");

  CSdlWindow window;
  CSdlWindow::SStyle style;
  style.frameless = store.getBool("ini.Frameless");
  style.resizable = store.getBool("ini.Resizable");
  bool noRoom = false;
  std::string error;
  CSdlPresenter presenter(window);
  if (window.create(width, height, style, noRoom, error) || presenter.initialize(error)) {
    // Like every start-up failure, this ends the process normally after the notice.
    std::fprintf(stderr, "velmora: %s\n", error.c_str());
    showSdlMessageBox(nullptr, kStartupErrorCaption, windowFailureText(), deterministic);
    return 0;
  }
  window.setFixedAspect(store.getBool("ini.FixedAspectRatio"));

  CSessionPlayer player(std::move(session), startDirectory);
  // The session's `shot` saves the frame a presenter last showed; it keeps a copy only when
  // the session asks for one.
  CFrameKeeper keeper(width, height);
  // The renderer sees the window through the OpenGL presenter: OpenGL when it can, else the
  // software presenter's frames.
  CSdlGlPresenter glPresenter(presenter, window);
  if (player.hasShots()) {
    presenter.setFrameKeeper(&keeper);
    glPresenter.setFrameKeeper(&keeper);
  }

  // The order the main window creates them in: the input state, then the engine, then its
  // drawing side, then the boot.
  CSessionInput sessionInput(width, height);
  CSdlInput source(window.handle(), sessionInput, deterministic);
  CInput input(source);
  CSdlClock wallClock;
  CVirtualClock virtualClock;
  CFps fps(deterministic ? static_cast<IClock&>(virtualClock) : wallClock, 60);
  CSdlHost host(window, deterministic ? &virtualClock : nullptr, options.run.seed);
  auto engine = std::make_unique<CVelmora>(input, &host);
  auto drawing = std::make_unique<CRendererHost>(*engine, &glPresenter, chooseRenderer);
  engine->attachRendererHost(drawing.get());
  auto text = std::make_unique<CTextSide>(*engine, *drawing);
  player.setTextDump([&text] { return text->textDump(); });
  // The sound device mixes on SDL's audio thread; without one the game plays silently.
  CSoundMixer mixer;
  CSoundSystem sound(*engine, mixer);
  engine->attachSoundHost(&sound);
  // A movie's sound goes into the same mix; it outlives the video side that writes into it.
  CMovieSound movieSound(mixer);
  CSdlAudioSink audio;
  if (audio.start(
          [&mixer](std::int16_t* samples, std::size_t frames) { mixer.mix(samples, frames); }))
    std::fprintf(stderr, "velmora: no sound device (%s); playing without sound\n", SDL_GetError());
  // Lua comes before the boot: the boot script's Lua sections run as it loads.
  auto lua = std::make_unique<CLua>(*engine);
  engine->attachLuaHost(lua.get());
  CVelmoraHttp http(*engine);
  // On the virtual clock a request ends in the frame after its tag, however fast the server
  // answers, so a session plays the same every time.
  http.setWaitForCompletion(deterministic);
  engine->attachHttpHost(&http);
  // Movies and video layers; it attaches itself to the engine and the drawing side.
  CVideo videoPlayback(*engine, *drawing);
  videoPlayback.setAudioOutput(&movieSound);

  // Full screen, a restore or a drag changed the client size: the renderer and the screen
  // layout follow at once, so mouse positions map right from the next frame on.
  auto checkResize = [&] {
    if (window.takeSizeChange()) drawing->onResize();
  };
  host.setResizeHandler(checkResize);

  if (engine->boot()) {
    reportBootFailure(deterministic);
    text.reset();
    audio.stop();
    engine->attachSoundHost(nullptr);
    engine->attachLuaHost(nullptr);
    engine->attachHttpHost(nullptr);
    engine->attachRendererHost(nullptr);
    return 0;
  }

  CFrameLoop loop(fps, input, *engine);
  loop.setDraw([&drawing] { drawing->drawFrame(); });
  // The virtual clock spaces the frames exactly; the wall clock below only keeps them
  // watchable at the same rate, and no frame is skipped for being late.
  loop.setAlwaysFreeRunning(deterministic);
  CFps viewingPace(wallClock, 60);

  CSdlEvents events(window, source, input, *engine, store.getBool("ini.ScreenSaver"));
  events.setResizeCheck(checkResize);

  // VELMORA_FRAME_STATS=1 reports at the end how many frames were drawn and how evenly.
  const char* statsSwitch = std::getenv("VELMORA_FRAME_STATS");
  const bool reportFrames = statsSwitch && *statsSwitch && std::strcmp(statsSwitch, "0") != 0;
  CFrameStats frameStats;

  for (std::uint32_t frame = 1; frame <= options.run.frames; ++frame) {
    events.pump();
    if (events.closed()) break;
    if (deterministic) virtualClock.setFrame(frame);
    if (player.beginFrame(frame, sessionInput, input, engine->variables())) break;
    if (player.movedCursor()) source.onSessionMovedCursor();

    const bool drawn = loop.runFrame();
    movieSound.update();
    frameStats.record(wallClock.now(), drawn);
    source.endFrame();
    player.endFrame(frame, keeper);
    if (loop.engineFinished()) break;
    if (deterministic) viewingPace.pace();
  }

  loop.closeWindow();
  text.reset();
  audio.stop();
  engine->attachSoundHost(nullptr);
  engine->attachLuaHost(nullptr);
  engine->attachHttpHost(nullptr);
  engine->attachRendererHost(nullptr);
  if (reportFrames) frameStats.report(stderr);
  return 0;
}

}  // namespace velmora
