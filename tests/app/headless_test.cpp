// The headless backend's pieces that need no engine: the virtual clock, the session input and
// the command line.
#include <gtest/gtest.h>

#include "app/session/run_options.h"
#include "app/session/session_input.h"
#include "app/session/vars_dump.h"
#include "app/session/virtual_clock.h"
#include "input/input.h"
#include "variables/velmora_variables.h"

namespace velmora {
namespace {

// frameTime(n) is 1000 + n*1000/60 milliseconds, rounded down. Frame 1 gives 1000 + 16 = 1016, and
// frame 60 gives exactly 2000.
TEST(VirtualClockTest, FrameNRunsAtOneSecondPlusNSixtieths) {
  EXPECT_EQ(CVirtualClock::frameTime(1), 1016u);
  EXPECT_EQ(CVirtualClock::frameTime(2), 1033u);
  EXPECT_EQ(CVirtualClock::frameTime(3), 1050u);
  EXPECT_EQ(CVirtualClock::frameTime(59), 1983u);
  EXPECT_EQ(CVirtualClock::frameTime(60), 2000u);
  EXPECT_EQ(CVirtualClock::frameTime(61), 2016u);
  EXPECT_EQ(CVirtualClock::frameTime(0x7FFFFFFF), 1000u + 0x7FFFFFFFull * 1000 / 60);
  // No overflow even where n * 1000 would not fit.
  const std::uint64_t huge = ~std::uint64_t{0} / 100;
  // Writing n as 60q + r, the result is 1000q + r*1000/60, which has the same floor as the direct
  // formula but never forms n*1000.
  EXPECT_EQ(CVirtualClock::frameTime(huge), 1000 + huge / 60 * 1000 + huge % 60 * 1000 / 60);

  // setFrame moves now to frameTime(3), which is 1050, and sleep adds its milliseconds on top.
  CVirtualClock clock;
  clock.setFrame(3);
  EXPECT_EQ(clock.now(), 1050u);
  clock.sleep(5);
  EXPECT_EQ(clock.now(), 1055u);
}

// Builds a session action in which code is a key or button code and x, y is a position, all zero
// unless given.
SSessionAction action(ESessionAction kind, int code = 0, int x = 0, int y = 0) {
  SSessionAction a;
  a.action = kind;
  a.code = code;
  a.x = x;
  a.y = y;
  return a;
}

// A click reads as pressed on the frame it is applied, as released on the next frame and as up
// after that. The game coordinates are those of the click.
TEST(HeadlessInputTest, ClickPressesTheLeftButtonForOneFrame) {
  CSessionInput source(640, 480);
  CInput input(source);
  source.beginFrame();
  source.apply(action(ESessionAction::Click, 0, 100, 200), input);
  input.update(1016);
  EXPECT_TRUE(input.pressed(CInput::kLeftButton));
  EXPECT_EQ(input.gameX(), 100);
  EXPECT_EQ(input.gameY(), 200);
  source.beginFrame();
  input.update(1033);
  EXPECT_TRUE(input.released(CInput::kLeftButton));
  source.beginFrame();
  input.update(1050);
  EXPECT_EQ(input.state(CInput::kLeftButton), CInput::kUp);
}

// Down holds the code until Up, and by the frames just before 1600 the held code reports
// repeating. Key lasts one frame only, so 0x0D is up again by then.
TEST(HeadlessInputTest, DownHoldsUntilUpAndKeyTapsOnce) {
  CSessionInput source(640, 480);
  CInput input(source);
  source.beginFrame();
  source.apply(action(ESessionAction::Down, 0x11), input);
  source.apply(action(ESessionAction::Key, 0x0D), input);
  input.update(1000);
  EXPECT_EQ(input.state(0x11), CInput::kPressed);
  EXPECT_EQ(input.state(0x0D), CInput::kPressed);
  for (std::uint64_t now = 1016; now < 1600; now += 16) {
    source.beginFrame();
    input.update(now);
  }
  EXPECT_EQ(input.state(0x11), CInput::kRepeating);
  EXPECT_EQ(input.state(0x0D), CInput::kUp);
  source.beginFrame();
  source.apply(action(ESessionAction::Up, 0x11), input);
  input.update(1600);
  EXPECT_EQ(input.state(0x11), CInput::kReleased);
}

// The actions take effect on update even without a beginFrame call. A move to x = 641 is past the
// 640-wide client, so the cursor counts as outside; moveCursor then sets the client position
// directly.
TEST(HeadlessInputTest, WheelAndMoveReachTheInputState) {
  CSessionInput source(640, 480);
  CInput input(source);
  SSessionAction wheel = action(ESessionAction::Wheel);
  wheel.up = true;
  source.apply(wheel, input);
  source.apply(action(ESessionAction::Move, 0, 641, 10), input);
  input.update(1016);
  EXPECT_TRUE(input.wheel(true));
  EXPECT_FALSE(input.cursorInClient());
  input.moveCursor(5, 6);
  input.update(1033);
  EXPECT_EQ(input.clientX(), 5);
  EXPECT_EQ(input.clientY(), 6);
}

// parseRunOptions returns false on success. A relative session path is resolved against the start
// directory, an absolute audio-out path is kept as given, seed accepts the full unsigned 32-bit
// range, and size is read as WIDTHxHEIGHT.
TEST(HeadlessOptionsTest, ReadsTheSwitchesAndResolvesPaths) {
  SRunOptions options;
  std::string error;
  ASSERT_FALSE(parseRunOptions({{"headless", ""},
                                {"frames", "120"},
                                {"session", "s/in.txt"},
                                {"seed", "4294967295"},
                                {"size", "1280x720"},
                                {"audio-out", "/abs/out.wav"}},
                               "/start", options, error))
      << error;
  EXPECT_EQ(options.frames, 120u);
  EXPECT_EQ(options.sessionPath, "/start/s/in.txt");
  EXPECT_EQ(options.seed, 4294967295u);
  EXPECT_EQ(options.width, 1280);
  EXPECT_EQ(options.height, 720);
  EXPECT_EQ(options.audioOutPath, "/abs/out.wav");

  // With only frames given, seed defaults to 5489, the session path to empty and width to 0.
  // resolveAgainst does not double the slash of the root directory.
  SRunOptions defaults;
  ASSERT_FALSE(parseRunOptions({{"frames", "0"}}, "/", defaults, error));
  EXPECT_EQ(defaults.seed, 5489u);
  EXPECT_TRUE(defaults.sessionPath.empty());
  EXPECT_EQ(defaults.width, 0);
  EXPECT_EQ(resolveAgainst("/", "a"), "/a");
}

TEST(HeadlessOptionsTest, RejectsMalformedSwitches) {
  // An empty map fails because frames is required. frames must be plain decimal digits no larger
  // than INT_MAX, seed must be decimal and fit in 32 bits, size needs two numbers that are nonzero
  // and not too large, and session and audio-out may not be empty.
  const StringMap bad[] = {
      {},
      {{"frames", ""}},
      {{"frames", "-1"}},
      {{"frames", "2147483648"}},
      {{"frames", "12x"}},
      {{"frames", "1"}, {"seed", "4294967296"}},
      {{"frames", "1"}, {"seed", "0x10"}},
      {{"frames", "1"}, {"size", "1280"}},
      {{"frames", "1"}, {"size", "0x720"}},
      {{"frames", "1"}, {"size", "1280x"}},
      {{"frames", "1"}, {"size", "99999x720"}},
      {{"frames", "1"}, {"session", ""}},
      {{"frames", "1"}, {"audio-out", ""}},
  };
  for (const StringMap& arguments : bad) {
    SRunOptions options;
    std::string error;
    EXPECT_TRUE(parseRunOptions(arguments, "/", options, error));
    EXPECT_FALSE(error.empty());
  }
}

// Names sort by byte, so upper-case B comes before a and b, and the 0xE3 name comes last. Names
// and values both escape newline, backslash, 0x7F and high bytes as \xNN, while ~ stays as it is.
TEST(VarsDumpTest, NamesInByteOrderWithEscapes) {
  CVelmoraVariables variables;
  variables.setInt("b", -7);
  variables.setString("a", "line\nbreak \\ back");
  variables.setString("\xE3\x81\x82", "\x7F~");
  variables.setInt("B", 1);
  variables.setString("s.x", "");
  // A local frame's variables are not part of the main store.
  variables.pushLocalFrame().setInt("local", 1);
  EXPECT_EQ(formatVariablesDump(variables),
            "B=1\n"
            "a=line\\x0Abreak \\x5C back\n"
            "b=-7\n"
            "s.x=\n"
            "\\xE3\\x81\\x82=\\x7F~\n");
}

}  // namespace
}  // namespace velmora
