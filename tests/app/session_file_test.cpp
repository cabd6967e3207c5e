/*
 * Checks parseSession, which turns lines made of a frame number, an action and its arguments into
 * a list of actions and a list of errors. A valid line becomes an action that carries its frame
 * and source line. A bad line becomes one error with its line number and is skipped without
 * stopping the parse. The actions come back sorted by frame, with file order kept inside a frame,
 * and empty or binary text yields no actions rather than a failure.
 */
#include "app/session/session_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

// gtest evaluates a streamed message only when its expectation fails, so errors.front() is reached
// only when at least one error exists.
SSessionAction parseOne(const std::string& line) {
  const SSession session = parseSession(line);
  EXPECT_TRUE(session.errors.empty()) << line << ": " << session.errors.front().message;
  EXPECT_EQ(session.actions.size(), 1u) << line;
  // A default action is returned when nothing parsed, so the caller's checks fail instead of
  // reading from an empty vector.
  return session.actions.empty() ? SSessionAction{} : session.actions.front();
}

TEST(SessionFileTest, ParsesEveryAction) {
  SSessionAction a = parseOne("3 move 120 -40");
  EXPECT_EQ(a.frame, 3u);
  EXPECT_EQ(a.action, ESessionAction::Move);
  EXPECT_EQ(a.x, 120);
  EXPECT_EQ(a.y, -40);

  a = parseOne("7 click 5 6");
  EXPECT_EQ(a.action, ESessionAction::Click);
  EXPECT_EQ(a.x, 5);
  EXPECT_EQ(a.y, 6);

  struct KeyRow {
    const char* line;
    ESessionAction action;
    int code;
  };
  // A code may be decimal, or hex with 0x or 0X in either letter case. It may also be left, right
  // or middle, which give 1, 2 and 4, and fields may be separated by tabs.
  const KeyRow keys[] = {
      {"1 down 1", ESessionAction::Down, 1},     {"1 down left", ESessionAction::Down, 1},
      {"1 up right", ESessionAction::Up, 2},     {"1 down middle", ESessionAction::Down, 4},
      {"1 key 0x0D", ESessionAction::Key, 0x0D}, {"1 key 0X1b", ESessionAction::Key, 0x1B},
      {"1 key 255", ESessionAction::Key, 255},   {"1 up 0xff", ESessionAction::Up, 255},
      {"1\tkey\t32", ESessionAction::Key, 32},
  };
  for (const KeyRow& row : keys) {
    a = parseOne(row.line);
    EXPECT_EQ(a.action, row.action) << row.line;
    EXPECT_EQ(a.code, row.code) << row.line;
  }

  a = parseOne("2 wheel up");
  EXPECT_EQ(a.action, ESessionAction::Wheel);
  EXPECT_TRUE(a.up);
  a = parseOne("2 wheel down");
  EXPECT_FALSE(a.up);

  // The path is the rest of the line after the action, with inner spaces kept and trailing blanks
  // and a carriage return dropped. So "text layers out.txt" yields the path "layers out.txt".
  a = parseOne("9 shot out/frame 9.png  ");
  EXPECT_EQ(a.action, ESessionAction::Shot);
  EXPECT_EQ(a.path, "out/frame 9.png");
  a = parseOne("  10 vars /tmp/v.txt\r");
  EXPECT_EQ(a.action, ESessionAction::Vars);
  EXPECT_EQ(a.path, "/tmp/v.txt");
  a = parseOne("11 text layers out.txt");
  EXPECT_EQ(a.action, ESessionAction::Text);
  EXPECT_EQ(a.path, "layers out.txt");
  // 2147483647 is the largest frame accepted; 2147483648 is rejected in the next test.
  a = parseOne("2147483647 quit");
  EXPECT_EQ(a.action, ESessionAction::Quit);
  EXPECT_EQ(a.frame, 2147483647u);
}

TEST(SessionFileTest, BadLinesAreReportedWithTheirLineAndSkipped) {
  const std::vector<std::string> bad = {
      "0 quit",           // frames start at 1
      "-1 quit",          //
      "2147483648 quit",  // beyond the last frame
      "99999999999999999999 quit",
      "0x10 quit",            // frames are decimal
      "x quit",               //
      "5",                    // no action
      "5 jump 1",             // unknown action
      "5 QUIT",               // actions are lower case
      "5 quit now",           // extra argument
      "5 move 1",             // missing coordinate
      "5 move 1 2 3",         //
      "5 move 1 y",           //
      "5 move 0x10 2",        // coordinates are decimal
      "5 move 2147483648 0",  // beyond int
      "5 click",              //
      "5 key",                //
      "5 key 0",              // codes are 1-255
      "5 key 256",            //
      "5 key 0x100",          //
      "5 key -1",             //
      "5 key 0x",             //
      "5 down 0x88",          // wheel pseudo-keys are turned, not held
      "5 up 137",             //
      "5 key 13 14",          //
      "5 key enter",          //
      "5 wheel",              //
      "5 wheel left",         //
      "5 wheel up down",      //
      "5 shot",               // no path
      "5 vars   ",            //
      "5 text",               //
  };
  std::string text = "# a comment\n\n";
  for (const std::string& line : bad) text += line + "\n";
  text += "6 quit\n";
  const SSession session = parseSession(text);
  // ASSERT stops the test on a count mismatch, so the loop below never indexes past the errors.
  ASSERT_EQ(session.errors.size(), bad.size());
  for (std::size_t i = 0; i < bad.size(); ++i) {
    EXPECT_EQ(session.errors[i].line, static_cast<int>(i) + 3) << bad[i];
    EXPECT_FALSE(session.errors[i].message.empty());
  }
  ASSERT_EQ(session.actions.size(), 1u);
  EXPECT_EQ(session.actions[0].action, ESessionAction::Quit);
  EXPECT_EQ(session.actions[0].line, static_cast<int>(bad.size()) + 3);
}

TEST(SessionFileTest, ActionsAreOrderedByFrameKeepingFileOrderWithinAFrame) {
  const SSession session = parseSession(
      "   # indented comment\r\n"
      "5 vars b.txt\r\n"
      "2 key 13\n"
      "5 quit\n"
      "\t\n"
      "2 vars a.txt");  // no final line break
  ASSERT_TRUE(session.errors.empty());
  ASSERT_EQ(session.actions.size(), 4u);
  EXPECT_EQ(session.actions[0].line, 3);
  EXPECT_EQ(session.actions[1].line, 6);
  EXPECT_EQ(session.actions[2].line, 2);
  EXPECT_EQ(session.actions[3].line, 4);
}

TEST(SessionFileTest, EmptyAndBinaryInputNeverFails) {
  EXPECT_TRUE(parseSession("").actions.empty());
  const std::string binary("1 key \0\xff\n\n\n", 11);
  const SSession session = parseSession(binary);
  EXPECT_TRUE(session.actions.empty());
  ASSERT_EQ(session.errors.size(), 1u);
  EXPECT_EQ(session.errors[0].line, 1);
}

}  // namespace
}  // namespace velmora
