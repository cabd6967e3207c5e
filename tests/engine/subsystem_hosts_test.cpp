// What the engine asks of its subsystem hosts: recording hosts stand in for the drawing side, the
// message layers, the backlog, sound, Lua, HTTP, the debug links, the dialog and video, and the
// tests check the calls the frame update and the tags make on them.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/dynamic_variables.h"
#include "engine/velmora.h"
#include "engine_fixture.h"

namespace velmora {
namespace {

// These are the key codes that `frame` takes in its key list; kKeyC and kKeyB are 0x43 and 0x42,
// the decimal 67 and 66 that the backlog test binds with `keyconfig`.
constexpr int kSpace = 0x20;
constexpr int kUp = 0x26;
constexpr int kKeyB = 0x42;
constexpr int kKeyC = 0x43;

// Records every layer made visible ("+id") or hidden ("-id").
class CRecordingRendererHost : public IRendererHost {
 public:
  // Every method except setLayerVisible does nothing or returns a fixed value: a 640 by 480
  // software screen, no transition ever running, and false from writeLayerInfo.
  void updateTweens(std::uint32_t) override {}
  void inputPass() override {}
  void drawFrame() override {}
  bool transitionRunning() const override { return false; }
  void finishTransition() override {}
  std::int32_t screenWidth() const override { return 640; }
  std::int32_t screenHeight() const override { return 480; }
  bool softwareRenderer() const override { return true; }
  void onResize() override {}
  // Calls are appended in the order the engine makes them, and the tests compare that exact
  // sequence, such as "-frame.button" before "-panel".
  void setLayerVisible(const std::string& id, bool visible) override {
    calls.push_back((visible ? "+" : "-") + id);
  }
  bool writeLayerInfo(const std::string&, bool, const std::string&, CVelmoraVariables&) override {
    return false;
  }

  std::vector<std::string> calls;
};

// A message layer that records the calls. Its text appears at once, or with `slowText` only
// when finishInTransitions is called or the test clears `revealing`.
class CRecordingTextHost : public ITextHost {
 public:
  // Boot calls reset once, so tests that compare the whole record either expect "reset" first or
  // clear `calls` after booting.
  void reset() override { calls.push_back("reset"); }
  std::string currentLayerName() const override { return layerName; }
  // The record holds the block's `data` parameter, so the run "(Hello)" is stored as "print
  // (Hello)"; a replayed print gets " replay" appended.
  void print(const CScriptBlock& block, bool replay) override {
    calls.push_back("print " + block.get("data") + (replay ? " replay" : ""));
  }
  void recordMessageTag(const CScriptBlock& block) override {
    calls.push_back("record " + block.name);
  }
  // `revealing` stays true only when transitions were requested and `slowText` is set; a request
  // without transitions is recorded as "reveal at once" and is already done.
  void revealNewText(bool withTransitions) override {
    calls.push_back(withTransitions ? "reveal" : "reveal at once");
    revealing = withTransitions && slowText;
  }
  // The engine polls this to learn whether the reveal has finished, so with `slowText` the text
  // stays mid-reveal until a click calls finishInTransitions or the test clears `revealing`.
  bool isInTransitionDone() override { return !revealing; }
  bool isOutTransitionDone() override { return true; }
  void finishInTransitions() override {
    calls.push_back("finish");
    revealing = false;
  }
  void showGlyph() override { calls.push_back("show glyph"); }
  void hideGlyph() override {}
  void hideMessageLayers() override { calls.push_back("hide layers"); }
  void showMessageLayers() override { calls.push_back("show layers"); }
  std::int32_t currentLayerTextWidth() override { return 0; }
  std::int32_t currentLayerTextHeight() override { return 0; }
  bool writeMessageTags(const std::string&, bool, const std::string&, CVelmoraVariables&) override {
    return false;
  }
  void writeFontFamilies(bool, bool, const std::string&, CVelmoraVariables&) override {}

  // Returned as the current layer name; the auto mode test changes it between running the tag and
  // switching the mode.
  std::string layerName;
  bool slowText = false;
  bool revealing = false;
  std::vector<std::string> calls;
};

class CRecordingBacklogHost : public IBacklogHost {
 public:
  bool allowed() override { return true; }
  bool hasPages() override { return pages; }
  const std::set<std::string>& hiddenLayers() const override { return hidden; }
  bool open() override {
    calls.push_back("open");
    // Returning `openFails` means true reports a failed open, which the "open fails" case expects
    // to be followed by a close.
    return openFails;
  }
  // Only backward steps are recorded, and the method returns true exactly when asked to step
  // forward, which is how the backlog test makes a forward step close the backlog.
  bool step(bool back, bool forward) override {
    if (back) calls.push_back("back");
    return forward;
  }
  void close() override { calls.push_back("close"); }

  bool pages = true;
  bool openFails = false;
  std::set<std::string> hidden;
  std::vector<std::string> calls;
};

// One effect channel, "voice", playing for as long as `playing` says.
class CRecordingSoundHost : public ISoundHost {
 public:
  // These are plain counters. The sound wait test expects one reset from boot, and one sync at
  // boot plus one sync and one update per frame.
  void reset() override { ++resets; }
  void update() override { ++updates; }
  void syncVolumes() override { ++syncs; }
  // Only "voice" maps to a handle (7). Every other name gets -1, which isPlaying never reports as
  // playing.
  std::int32_t channelHandle(const std::string& name) override { return name == "voice" ? 7 : -1; }
  bool isPlaying(std::int32_t handle) override { return handle == 7 && playing; }
  // A tag without an id records an empty id, so "[setonsoundfinish label=a]" appears as "finish
  // a" with two spaces.
  void setFinishHandler(const std::string& id, const CScriptBlock& record) override {
    calls.push_back("finish " + id + " " + record.get("label"));
  }
  void clearFinishHandler(const std::string& id) override { calls.push_back("no finish " + id); }
  // The variable written here lets the test confirm that the engine passes its own variable store,
  // because the engine then reads "f.fx.playing" back as "1".
  void writeSoundInfo(const std::string& id, bool hasId, const std::string& name,
                      CVelmoraVariables& variables) override {
    calls.push_back("info " + id + (hasId ? " with id " : " ") + name);
    variables.setInt(name + ".playing", 1);
  }

  std::vector<std::string> calls;
  bool playing = true;
  int resets = 0;
  int updates = 0;
  int syncs = 0;
};

// Fails for the code, function or tag named `failing`; the filter takes the tag `filtered`.
class CRecordingLuaHost : public ILuaHost {
 public:
  // All three Lua entry points return true to mean failure, and only for the name held in
  // `failing`. The default "-" matches no code, function or tag these scripts use.
  bool runChunk(const std::string& code) override {
    calls.push_back("chunk " + code);
    return code == failing;
  }
  bool callFunction(const std::string& name, const CScriptParameters&) override {
    calls.push_back("call " + name);
    return name == failing;
  }
  // `skip` tells the engine the filter took the tag. A failing filter still leaves the tag to run,
  // as the "filter fails" case shows.
  bool filterTag(const CScriptBlock& block, bool& skip) override {
    skip = block.name == filtered;
    return block.name == failing;
  }
  // The engine puts this text into its console message, as in "main.iet(2): [Lua] boom".
  std::string lastError() const override { return "boom"; }

  std::string failing = "-";
  std::string filtered = "-";
  std::vector<std::string> calls;
};

class CRecordingHttpHost : public IHttpHost {
 public:
  // The countdown starts at 3, so the first two polls report the request still running and the
  // third ends it; the HTTP test's `frames(2)` then `frame()` follows this.
  bool pollRequest() override { return --pollsLeft <= 0; }
  void cancelRequest() override { ++cancels; }

  int pollsLeft = 3;
  int cancels = 0;
};

class CRecordingDebugLinkHost : public IDebugLinkHost {
 public:
  // Ports accumulate across boots on the same fixture, which lets the port test boot four times
  // and inspect one list.
  void startServer(std::int32_t port) override { ports.push_back(port); }
  void openProcessLink() override { ++links; }
  // Text is forwarded and then cleared only in debug mode 2 and only when some is waiting, so each
  // poll sends at most one string.
  void poll(int debugMode, std::string& debugText) override {
    if (debugMode == 2 && !debugText.empty()) {
      sent.push_back(debugText);
      debugText.clear();
    }
  }

  std::vector<std::int32_t> ports;
  int links = 0;
  std::vector<std::string> sent;
};

class CRecordingDialogHost : public IDialogHost {
 public:
  void closeDialog() override { ++closes; }
  int closes = 0;
};

class CRecordingVideoHost : public IVideoHost {
 public:
  // isPlaying and isLayerPlaying share `playing`, and only the layer "movie" counts. stop clears
  // `playing`, so a skip also ends the movie.
  bool isPlaying() override { return playing; }
  // The video test shows how this value is used: with 1 the decide role (left button) skips, with
  // 2 only role 1 (right button) skips, and with 0 nothing skips.
  std::int32_t skipSetting() override { return skip; }
  void stop() override {
    ++stops;
    playing = false;
  }
  bool isLayerPlaying(const std::string& id) override { return id == "movie" && playing; }

  bool playing = true;
  std::int32_t skip = 1;
  int stops = 0;
};

// Each test gets fresh recorders, but calling bootWithHosts again within a test replaces only
// `engine`. The looped tests therefore clear or reassign recorder state per case.
class HostsTest : public EngineTest {
 protected:
  // Builds the engine, attaches every recording host and boots `mainScript`.
  void bootWithHosts(const std::string& mainScript) {
    write("main.iet", mainScript);
    // The engine takes the fixture's input and host. The print tag and every host are set up
    // before boot, so boot-time calls such as the sound reset, the text reset and the debug server
    // start reach the recorders.
    engine = std::make_unique<CVelmora>(input, &host);
    // Text runs reach the text host through the `print` tag, which the text subsystem declares
    // when it is attached; here the test declares it the same way.
    ASSERT_FALSE(engine->tags().add(
        "test/text_tags", {{"print", [](CVelmora& velmora, const CScriptBlock& block, bool replay) {
                              velmora.textHost().print(block, replay);
                            }}}));
    // A false return from add and from boot means success here, which is what the ASSERT_FALSE
    // checks require.
    engine->attachRendererHost(&renderer);
    engine->attachTextHost(&text);
    engine->attachBacklogHost(&backlog);
    engine->attachSoundHost(&sound);
    engine->attachLuaHost(&lua);
    engine->attachHttpHost(&http);
    engine->attachDebugLinkHost(&debugLink);
    engine->attachDialogHost(&dialog);
    engine->attachVideoHost(&video);
    ASSERT_FALSE(engine->boot());
  }

  // The calls recorded since the last take.
  static std::vector<std::string> take(std::vector<std::string>& calls) {
    // Swapping with an empty vector hands back everything recorded and leaves the recorder empty,
    // so the next take sees only newer calls.
    std::vector<std::string> taken;
    taken.swap(calls);
    return taken;
  }

  CRecordingRendererHost renderer;
  CRecordingTextHost text;
  CRecordingBacklogHost backlog;
  CRecordingSoundHost sound;
  CRecordingLuaHost lua;
  CRecordingHttpHost http;
  CRecordingDebugLinkHost debugLink;
  CRecordingDialogHost dialog;
  CRecordingVideoHost video;
};

using Calls = std::vector<std::string>;

// Space enters the hidden state and hides both layers named in `window`; a left click leaves it,
// shows them again and returns to the click wait.
TEST_F(HostsTest, HidingHidesTheWindowLayersAndShowingShowsThemAgain) {
  bootWithHosts("[hide window=panel,frame.button]\n@\n");
  // The first frame runs the script up to the `@` click wait, so the key in the next frame acts on
  // that wait.
  frame();
  frame({kSpace});
  EXPECT_EQ(engine->state(), kStateHidden);
  EXPECT_EQ(take(renderer.calls), (Calls{"-frame.button", "-panel"}));
  frame({CInput::kLeftButton});
  EXPECT_EQ(engine->state(), kStateClickWait);
  EXPECT_EQ(take(renderer.calls), (Calls{"+frame.button", "+panel"}));
}

TEST_F(HostsTest, AutoModeIndicatorFollowsTheModeOfItsMessageLayer) {
  // Each case sets the current layer name at the tag and at the switch; the lamp toggles only when
  // the indicator's layer is current at the switch.
  struct Case {
    const char* name;
    const char* layerAtTag;
    const char* layerWhenSwitched;
    Calls expected;
  };
  const Case cases[] = {
      {"its layer is current", "", "", {"+lamp", "-lamp"}},
      {"another layer is current", "", "side", {}},
      {"set on a named layer", "side", "side", {"+lamp", "-lamp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    renderer.calls.clear();
    text.layerName = c.layerAtTag;
    // A fresh boot per case replaces the engine, while the renderer record is cleared by hand
    // above.
    bootWithHosts("[automode allow=1 layer=lamp]\n@\n@\n");
    frame();
    text.layerName = c.layerWhenSwitched;
    // Turning auto mode on and then off gives the "+lamp", "-lamp" pair when the lamp's layer is
    // current, and no calls at all otherwise.
    engine->setAutoMode(true, false);
    engine->setAutoMode(false, false);
    EXPECT_EQ(renderer.calls, c.expected);
  }
}

TEST_F(HostsTest, TheBacklogHidesItsLayersAndTheIndicatorWhileOpen) {
  // Every default key of the backlog roles also stops auto mode, so the scroll roles get keys of
  // their own and the backlog opens through `exec`.
  backlog.hidden = {"panel"};
  // Role 7 is bound to 67 (kKeyC), which steps the backlog back, and role 8 to 66 (kKeyB), which
  // steps it forward.
  bootWithHosts(
      "[keyconfig role=7 keys=67]\n[keyconfig role=8 keys=66]\n[automode allow=1 layer=lamp]\n"
      "[exec command=automode]\n[exec command=backlog]\n@\n");
  // Two frames run the automode exec and show the lamp; the third frame runs the backlog exec,
  // which hides the backlog's layers and the lamp before opening.
  frames(2);
  EXPECT_EQ(take(renderer.calls), (Calls{"+lamp"}));
  frame();
  EXPECT_EQ(engine->state(), kStateBacklog);
  EXPECT_EQ(take(renderer.calls), (Calls{"-panel", "-lamp"}));
  EXPECT_EQ(take(backlog.calls), (Calls{"open"}));
  frame({kKeyC});
  EXPECT_EQ(take(backlog.calls), (Calls{"back"}));
  // Stepping forward past the last page closes the backlog.
  frame({kKeyB});
  EXPECT_EQ(engine->state(), kStateClickWait);
  EXPECT_EQ(take(renderer.calls), (Calls{"+panel", "+lamp"}));
  EXPECT_EQ(take(backlog.calls), (Calls{"close"}));
}

TEST_F(HostsTest, TheBacklogStaysClosedWithoutPagesOrWhenItCannotOpen) {
  struct Case {
    const char* name;
    bool pages;
    bool openFails;
    Calls expected;
  };
  const Case cases[] = {
      {"no pages", false, false, {}},
      {"open fails", true, true, {"open", "close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backlog.calls.clear();
    backlog.pages = c.pages;
    backlog.openFails = c.openFails;
    bootWithHosts("@\n");
    frame();
    // Up asks for the backlog. Without pages nothing is called, and after a failed open the
    // backlog is closed again; either way the click wait continues.
    frame({kUp});
    EXPECT_EQ(engine->state(), kStateClickWait);
    EXPECT_EQ(backlog.calls, c.expected);
  }
}

TEST_F(HostsTest, TextRunsGoToTheTextHostWithoutAnyMessage) {
  // A line that starts with a letter would be a line tag.
  bootWithHosts("(Hello)\n@\n");
  frames(2);
  // The order is a reset at boot, the print of the run, the reveal with transitions, then the
  // glyph once the `@` wait is reached. The empty console shows that nothing is logged for text.
  EXPECT_EQ(take(text.calls), (Calls{"reset", "print (Hello)", "reveal", "show glyph"}));
  EXPECT_EQ(takeConsole(), "");
}

TEST_F(HostsTest, AClickFirstShowsTheRestOfTheTextThenAdvances) {
  text.slowText = true;
  bootWithHosts("(Hello)\n@\n[debugprint data=next]\n");
  text.calls.clear();
  frame();
  EXPECT_EQ(take(text.calls), (Calls{"print (Hello)", "reveal"}));
  click();
  EXPECT_EQ(take(text.calls), (Calls{"finish", "show glyph"}));
  EXPECT_EQ(var("s.clickskip"), "1");
  EXPECT_EQ(engine->state(), kStateClickWait);
  frame();
  click();
  EXPECT_EQ(takeConsole(), "main.iet(3): debugprint next\n");
}

TEST_F(HostsTest, SkippingRevealsTextAtOnceExceptForAScenarioWait) {
  // Without read tracking unread lines do not end the command skip.
  text.slowText = true;
  // Under command skip, `wait time=0` leads to a reveal without transitions, while the scenario
  // wait asks for a full reveal and keeps the no-input wait until that reveal ends.
  bootWithHosts("[alreadyread mode=0]\n[wait time=0]\n[wait scenario=1]\n@\n");
  engine->setCommandSkip(true, true);
  text.calls.clear();
  frames(3);
  EXPECT_EQ(take(text.calls), (Calls{"reveal at once", "reveal"}));
  EXPECT_EQ(engine->state(), kStateWaitNoInput);
  // Ending the reveal by hand lets the skip continue, and the next reveal is again made at once.
  text.revealing = false;
  frame();
  EXPECT_EQ(take(text.calls), (Calls{"reveal at once"}));
}

TEST_F(HostsTest, AnInputWaitShowsNoGlyph) {
  struct Case {
    const char* script;
    Calls expected;
  };
  // Both scripts end in a click wait, but only the `@` wait shows the glyph; `wait input=1`
  // reveals the text without it.
  const Case cases[] = {
      {"@\n", {"reveal", "show glyph"}},
      {"[wait input=1 time=100000]\n", {"reveal"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    bootWithHosts(c.script);
    text.calls.clear();
    frames(2);
    EXPECT_EQ(engine->state(), kStateClickWait);
    EXPECT_EQ(text.calls, c.expected);
  }
}

TEST_F(HostsTest, ASoundWaitEndsWhenItsChannelStops) {
  bootWithHosts("[wait se=voice]\n[debugprint data=next]\n");
  // The wait holds while "voice" reports playing, so three frames print nothing.
  frames(3);
  EXPECT_EQ(takeConsole(), "");
  sound.playing = false;
  frame();
  EXPECT_EQ(takeConsole(), "main.iet(2): debugprint next\n");
  // Resets happen only at boot, never per frame.
  EXPECT_EQ(sound.resets, 1);
  // Once at boot, then every frame, as updates are.
  EXPECT_EQ(sound.syncs, 5);
  EXPECT_EQ(sound.updates, 4);
}

TEST_F(HostsTest, SoundFinishHandlersAndSoundInfoGoToTheSoundHost) {
  // The setonsoundfinish and delonsoundfinish tags pass their id (or an empty one) and the whole
  // block through to the host; `get_sound_info` passes the target variable name and whether an id
  // was given.
  bootWithHosts(
      "[setonsoundfinish label=a][setonsoundfinish id=fx label=b][delonsoundfinish id=fx]\n"
      "[var system=get_sound_info name=f.all][var system=get_sound_info id=fx name=f.fx]\n");
  frame();
  EXPECT_EQ(sound.calls, (std::vector<std::string>{"finish  a", "finish fx b", "no finish fx",
                                                   "info  f.all", "info fx with id f.fx"}));
  EXPECT_EQ(var("f.fx.playing"), "1");
}

TEST_F(HostsTest, AutoModeWaitsForItsSyncChannels) {
  bootWithHosts(
      "[automode allow=1 syncse=voice]\n[exec command=automode]\n@\n[debugprint data=on]\n");
  engine->variables().setInt("s.automodewait", 0);
  frames(10);
  EXPECT_EQ(takeConsole(), "");
  sound.playing = false;
  frame();
  EXPECT_EQ(takeConsole(), "main.iet(4): debugprint on\n");
}

TEST_F(HostsTest, LuaSectionsRunWhenTheirFileLoadsAndFailuresAreReported) {
  lua.failing = "bad()";
  // Lua sections run during boot, when the file loads, with no frame needed. Only the failing
  // chunk is reported, with its file, line and the host's error text.
  bootWithHosts("[lua]ok()[/lua]\n[lua]bad()[/lua]\n");
  EXPECT_EQ(lua.calls, (Calls{"chunk ok()", "chunk bad()"}));
  EXPECT_EQ(takeConsole(), "main.iet(2): [Lua] boom\n");
}

TEST_F(HostsTest, TheTagFilterTakesOrFailsAndTheTagRuns) {
  struct Case {
    const char* name;
    const char* filtered;
    const char* failing;
    const char* console;
  };
  const Case cases[] = {
      {"filter takes the tag", "debugprint", "-", ""},
      {"filter declines", "-", "-", "main.iet(1): debugprint x\n"},
      {"filter fails", "-", "debugprint",
       "[Lua] TagFilter debugprint: boom\nmain.iet(1): debugprint x\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lua.filtered = c.filtered;
    lua.failing = c.failing;
    bootWithHosts("[debugprint data=x]\n");
    frame();
    EXPECT_EQ(takeConsole(), c.console);
  }
}

TEST_F(HostsTest, TheHttpStateEndsWhenTheRequestEndsOrIsCancelled) {
  bootWithHosts("@\n");
  frame();
  // The request ends on the third poll: two frames keep the HTTP state, and the third returns to
  // the click wait.
  engine->setState(kStateHttp);
  frames(2);
  EXPECT_EQ(engine->state(), kStateHttp);
  frame();
  EXPECT_EQ(engine->state(), kStateClickWait);

  engine->setState(kStateHttp);
  // Setting s.http.cancel makes the next frame cancel the request once and leave the HTTP state.
  engine->variables().setInt("s.http.cancel", 1);
  frame();
  EXPECT_EQ(http.cancels, 1);
  EXPECT_EQ(engine->state(), kStateClickWait);
}

TEST_F(HostsTest, TheVideoStateEndsWithItsMovieOrItsSkipRole) {
  struct Case {
    const char* name;
    std::int32_t skip;
    int key;
    int stops;
  };
  const Case cases[] = {
      {"decide role skips with setting 1", 1, CInput::kLeftButton, 1},
      {"role 1 skips with setting 2", 2, CInput::kRightButton, 1},
      {"decide role does not skip with setting 2", 2, CInput::kLeftButton, 0},
      {"nothing skips with setting 0", 0, CInput::kLeftButton, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reassigning a fresh host resets `playing` and `stops` for each case, because the fixture is
    // shared by the loop.
    video = CRecordingVideoHost();
    video.skip = c.skip;
    bootWithHosts("@\n");
    frame();
    engine->setState(kStateVideo);
    // A key that matches the skip setting stops the movie and returns to the click wait at once;
    // otherwise the state waits until the movie ends in the next step.
    frame({c.key});
    EXPECT_EQ(video.stops, c.stops);
    EXPECT_EQ(engine->state(), c.stops == 1 ? kStateClickWait : kStateVideo);
    video.playing = false;
    frame();
    EXPECT_EQ(engine->state(), kStateClickWait);
  }
}

TEST_F(HostsTest, AVideoLayerWaitEndsWhenTheLayerStops) {
  // The wait checks the layer "movie" only, so it ends once `playing` turns false.
  bootWithHosts("[wait video=movie]\n[debugprint data=next]\n");
  frames(2);
  EXPECT_EQ(takeConsole(), "");
  video.playing = false;
  frame();
  EXPECT_EQ(takeConsole(), "main.iet(2): debugprint next\n");
}

TEST_F(HostsTest, AWindowButtonClosesTheDialogAndEndsItsState) {
  bootWithHosts("[setonwindowbutton handler=debugprint data=button]\n@\n");
  frame();
  engine->setState(kStateDialog);
  // The button press returns true, closes the dialog once and moves the engine out of the dialog
  // state.
  EXPECT_TRUE(engine->windowButton(0));
  EXPECT_EQ(dialog.closes, 1);
  EXPECT_NE(engine->state(), kStateDialog);
}

TEST_F(HostsTest, TheDebugServerStartsOnlyForPortsFrom1024To49151) {
  // Both edges are tested: 1023 and 49152 start nothing, while 1024 and 49151 each start the
  // server once.
  const std::int32_t ports[] = {1023, 1024, 49151, 49152};
  for (std::int32_t port : ports) {
    settings().setInt("ini.DebugServer", port);
    bootWithHosts("@\n");
  }
  EXPECT_EQ(debugLink.ports, (std::vector<std::int32_t>{1024, 49151}));
}

TEST_F(HostsTest, DebugModeTwoOpensTheLinkAndSendsEachFramesText) {
  // `wait time=0` puts the two debugprint lines in different frames, so each frame's text reaches
  // the link as its own send. The link itself is opened once, in the first frame.
  bootWithHosts("[debug mode=2]\n[debugprint data=one]\n[wait time=0]\n[debugprint data=two]\n");
  frame();
  EXPECT_EQ(debugLink.links, 1);
  frame();
  frame();
  EXPECT_EQ(debugLink.sent, (std::vector<std::string>{"main.iet(2): debugprint one\n",
                                                      "main.iet(4): debugprint two\n"}));
}

TEST_F(HostsTest, WithoutALinkHostTheDebugTextIsDroppedEveryFrame) {
  // The fixture's own boot attaches no link host. The text written in a frame remains readable
  // until the next frame, which drops it.
  boot("[debug mode=2]\n[debugprint data=one]\n[wait time=0]\n");
  frame();
  EXPECT_EQ(engine->debugText(), "main.iet(2): debugprint one\n");
  frame();
  EXPECT_EQ(engine->debugText(), "");
}

TEST_F(HostsTest, DetachingAHostFallsBackToTheNullHost) {
  bootWithHosts("[wait se=voice]\n[debugprint data=next]\n");
  frame();
  engine->attachSoundHost(nullptr);
  frame();
  EXPECT_EQ(takeConsole(), "main.iet(2): debugprint next\n");
}

}  // namespace
}  // namespace velmora
