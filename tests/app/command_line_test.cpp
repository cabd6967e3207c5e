/*
 * Table-driven checks of parseCommandLine and joinArguments. Each case gives a text, a
 * switch-prefix rule and the exact map expected: a switch maps to its value, and positional words
 * map to "0", "1" and so on in the order they appear.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/command_line.h"

namespace velmora {
namespace {

struct CommandLineCase {
  std::string text;
  SwitchPrefix prefix;
  StringMap expected;
};

class CommandLineParsing : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineParsing, GivesSwitchesAndPositionals) {
  EXPECT_EQ(parseCommandLine(GetParam().text, GetParam().prefix), GetParam().expected)
      << "[" << GetParam().text << "]";
}

constexpr SwitchPrefix kBoth = SwitchPrefix::SlashOrDash;
constexpr SwitchPrefix kDash = SwitchPrefix::DashOnly;

// A switch takes the next word as its value only when that word is not a switch, and a repeated
// switch keeps its last value. Quotes group words and an unclosed quote runs to the end. A quote
// inside a word stays literal, while a leading quoted part ends at its closing quote. An empty
// quoted word still counts as a value, and a lone "-" gives an empty switch name. With
// SlashOrDash, "/tmp/game" is read as a switch, so -game gets no value.
const CommandLineCase kCases[] = {
    {"", kBoth, {}},
    {"   ", kBoth, {}},
    {"/s", kBoth, {{"s", ""}}},
    {"/p 1234", kBoth, {{"p", "1234"}}},
    {"save.dat", kBoth, {{"0", "save.dat"}}},
    {"/title 'a b'", kBoth, {{"title", "a b"}}},
    {"/title \"a b\" next", kBoth, {{"title", "a b"}, {"0", "next"}}},
    {"/c:1234", kBoth, {{"c:1234", ""}}},
    {"/S /P", kBoth, {{"S", ""}, {"P", ""}}},
    {"-a   -b x", kBoth, {{"a", ""}, {"b", "x"}}},
    {"-a /b", kBoth, {{"a", ""}, {"b", ""}}},
    {"-x   ", kBoth, {{"x", ""}}},
    {"  one   two  ", kBoth, {{"0", "one"}, {"1", "two"}}},
    {"-k 1 -k 2", kBoth, {{"k", "2"}}},
    {"-Fsr", kBoth, {{"Fsr", ""}}},
    {"'open quote runs to the end", kBoth, {{"0", "open quote runs to the end"}}},
    {"a\"b c", kBoth, {{"0", "a\"b"}, {"1", "c"}}},
    {"\"a\"b", kBoth, {{"0", "a"}, {"1", "b"}}},
    {"-e \"\" x", kBoth, {{"e", ""}, {"0", "x"}}},
    {"-", kBoth, {{"", ""}}},
    // The POSIX rule: only "-" starts a switch, so paths are values.
    {"-game /tmp/my game", kDash, {{"game", "/tmp/my"}, {"0", "game"}}},
    {"-game '/tmp/my game' -print-config", kDash, {{"game", "/tmp/my game"}, {"print-config", ""}}},
    {"/tmp/game", kDash, {{"0", "/tmp/game"}}},
    {"-game /tmp/game", kBoth, {{"game", ""}, {"tmp/game", ""}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineParsing, testing::ValuesIn(kCases));

struct ArgumentsCase {
  std::vector<const char*> argv;
  StringMap expected;
};

class JoinedArguments : public testing::TestWithParam<ArgumentsCase> {};

// Joining argv and parsing the text gives each argument back as the shell passed it.
TEST_P(JoinedArguments, KeepEachArgumentWhole) {
  const auto& argv = GetParam().argv;
  // Only the program name means an empty map, so argv[0] does not appear in the parsed result.
  const std::string text = joinArguments(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(parseCommandLine(text, SwitchPrefix::DashOnly), GetParam().expected) << text;
}

// Spaces, both quote kinds, a leading quote, an empty argument and a backslash must all survive
// the join followed by the parse unchanged.
const ArgumentsCase kArgumentCases[] = {
    {{"velmora"}, {}},
    {{"velmora", "-game", "/my games/first", "-print-config"},
     {{"game", "/my games/first"}, {"print-config", ""}}},
    {{"velmora", "-title", "say \"hi\" now"}, {{"title", "say \"hi\" now"}}},
    {{"velmora", "-title", "it's fine"}, {{"title", "it's fine"}}},
    {{"velmora", "'quoted", "\"also"}, {{"0", "'quoted"}, {"1", "\"also"}}},
    {{"velmora", "", "-cat", "bg\\room.png"}, {{"0", ""}, {"cat", "bg\\room.png"}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, JoinedArguments, testing::ValuesIn(kArgumentCases));

}  // namespace
}  // namespace velmora
