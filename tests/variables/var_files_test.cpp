// date, unixtime, os, file_exist, file_update_time and file_crc.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <utime.h>

#include "var_fixture.h"
#include "variables/text_functions.h"

namespace velmora {
namespace {

using ClockFunctionTest = VarFunctionTest;

// The fake host supplies the clock. date splits host.localNow into integer fields and unixtime
// copies host.now. os is expected to give "windows" on whatever machine runs the test.
TEST_F(ClockFunctionTest, DateAndUnixTimeComeFromTheHostsClock) {
  host.localNow = CDateTime{2026, 3, 7, 0, 5, 59};
  run("date", {{"name", "d"}});
  EXPECT_EQ(number("d.year"), 2026);
  EXPECT_EQ(number("d.month"), 3);
  EXPECT_EQ(number("d.day"), 7);
  EXPECT_EQ(number("d.hour"), 0);
  EXPECT_EQ(number("d.minute"), 5);
  EXPECT_EQ(number("d.second"), 59);
  EXPECT_FALSE(variables.find("d.month")->isString());

  host.now = 1700000000;
  run("unixtime", {{"name", "u"}});
  EXPECT_EQ(number("u"), 1700000000);
  // Past 2038 the 32-bit script integer wraps instead of failing.
  host.now = (std::int64_t(1) << 32) + 5;
  run("unixtime", {{"name", "u"}});
  // Only the low 32 bits survive, so 2^32 + 5 leaves 5.
  EXPECT_EQ(number("u"), 5);

  run("os", {{"name", "o"}});
  EXPECT_EQ(text("o"), "windows");
}

// Switches the process to a time zone for one test and back afterwards.
class CTimeZone {
 public:
  // Records whether TZ was set at all, not just its text, so the destructor can tell an empty TZ
  // from an absent one. tzset makes the C library read TZ again after the change.
  explicit CTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) m_old = old;
    m_hadOld = std::getenv("TZ") != nullptr;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  // Restores the earlier TZ or removes it, then calls tzset again so later tests see the process's
  // original zone.
  ~CTimeZone() {
    if (m_hadOld) {
      ::setenv("TZ", m_old.c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::string m_old;
  bool m_hadOld = false;
};

// With TZ at UTC no offset applies. 1700000000 s is 19675 days (1699920000 s) plus 80000 s, which
// is 22:13:20 on 2023-11-14. 951782400 checks a leap day.
TEST(LocalDateTime, BreaksSecondsDownInTheProcesssTimeZone) {
  CTimeZone zone("UTC");
  EXPECT_EQ(localDateTimeOf(0), (CDateTime{1970, 1, 1, 0, 0, 0}));
  EXPECT_EQ(localDateTimeOf(1700000000), (CDateTime{2023, 11, 14, 22, 13, 20}));
  EXPECT_EQ(localDateTimeOf(951782400), (CDateTime{2000, 2, 29, 0, 0, 0}));
}

// Each case pairs a format with the expected text for 2009-03-04 05:06:07. Long tokens are
// zero-padded to two or four digits and short ones are not.
TEST(FileTimeFormat, ReplacesTheFirstOfEachTokenLongFormFirst) {
  const CDateTime time{2009, 3, 4, 5, 6, 7};
  const struct {
    const char* format;
    const char* result;
  } cases[] = {
      {"yyyy/MM/dd hh:mm:ss", "2009/03/04 05:06:07"},
      {"yy-M-d h.m.s", "09-3-4 5.6.7"},
      // Only the first occurrence of a token is replaced.
      {"yyyy yyyy", "2009 yyyy"},
      {"MM M", "03 M"},
      // The short token is only looked for when the long one is absent; letters of other words
      // are tokens too.
      {"date: d", "4ate: d"},
      {"", ""},
      {"-- ::", "-- ::"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatDateTime(c.format, time), c.result) << c.format;
  // The year 2000 gives "00", since yy keeps the last two digits with a leading zero.
  EXPECT_EQ(formatDateTime("yy", CDateTime{2000, 1, 1, 0, 0, 0}), "00");
}

class FileFunctionTest : public VarFunctionTest {
 protected:
  // Members are built before this body runs, so both scratch directories exist when their paths
  // are handed to the host.
  FileFunctionTest() {
    host.gameDirectory = game.path();
    host.saveDirectoryPath = save.path();
  }
  CScratchDirectory game;
  CScratchDirectory save;
};

// Without save the name is looked up among the game files, while save=1 looks only in the save
// directory, so each file is found in just one of the two modes. A directory name gives 0.
TEST_F(FileFunctionTest, FileExistLooksInTheGameFilesOrTheSaveDirectory) {
  game.write("data/bg.png", "png");
  save.write("save1.dat", "bow");
  const struct {
    CSystemCall::Parameters parameters;
    std::int32_t exists;
  } cases[] = {
      {{{"file", "data/bg.png"}}, 1},
      {{{"file", "save1.dat"}}, 0},
      {{{"file", "save1.dat"}, {"save", "1"}}, 1},
      {{{"file", "save1.dat"}, {"save", "0"}}, 0},
      {{{"file", "data/bg.png"}, {"save", "1"}}, 0},
      {{{"file", "missing.png"}}, 0},
      {{{"file", "data"}}, 0},
  };
  for (const auto& c : cases) {
    // The case table is const, so the parameters are copied before the output name is added.
    CSystemCall::Parameters parameters = c.parameters;
    parameters["name"] = "r";
    run("file_exist", parameters);
    EXPECT_EQ(number("r"), c.exists) << c.parameters.at("file");
  }
}

TEST_F(FileFunctionTest, FileUpdateTimeFormatsTheSaveFilesModificationTime) {
  const std::string path = save.write("save1.dat", "bow");
  const std::int64_t modified = 1700000000;
  utimbuf times{static_cast<time_t>(modified), static_cast<time_t>(modified)};
  // utime sets both access and modification time to 1700000000. The expected text goes through
  // localDateTimeOf, so the check holds in any time zone.
  ASSERT_EQ(::utime(path.c_str(), &times), 0);

  run("file_update_time", {{"file", "save1.dat"}, {"name", "t"}});
  EXPECT_EQ(text("t"), formatDateTime("yyyy/MM/dd hh:mm:ss", localDateTimeOf(modified)));
  run("file_update_time", {{"file", "save1.dat"}, {"format", "yyyy"}, {"name", "t"}});
  EXPECT_EQ(text("t"), std::to_string(localDateTimeOf(modified).year));

  run("file_update_time", {{"file", "none.dat"}, {"noexist", "----"}, {"name", "t"}});
  EXPECT_EQ(text("t"), "----");
  run("file_update_time", {{"file", "none.dat"}, {"name", "t"}});
  // Without noexist a missing file still writes the empty text and defines the variable.
  EXPECT_EQ(text("t"), "");
  EXPECT_TRUE(defined("t"));
}

TEST_F(FileFunctionTest, FileUpdateTimeInTheCurrentDirectoryWhenNoSaveDirectoryIsSet) {
  // With no save directory the name is resolved against the current working directory, where this
  // file is not expected to exist, so the noexist text comes back.
  host.saveDirectoryPath.clear();
  run("file_update_time", {{"file", "surely-not-here.dat"}, {"noexist", "none"}, {"name", "t"}});
  EXPECT_EQ(text("t"), "none");
}

// The checksum is printed in hex with no padding, so "bd7b9" has five digits. A missing file
// writes the empty text even with zerox set.
TEST_F(FileFunctionTest, FileCrcFormatsTheChecksumOfTheWholeGameFile) {
  game.write("check.txt", "123456789");
  game.write("small.txt", "x687");
  const struct {
    const char* file;
    CSystemCall::Parameters options;
    const char* crc;
  } cases[] = {
      {"check.txt", {}, "cbf43926"},
      {"check.txt", {{"zerox", "1"}}, "0xcbf43926"},
      {"check.txt", {{"caps", "1"}}, "CBF43926"},
      {"check.txt", {{"zerox", "1"}, {"caps", "1"}}, "0xCBF43926"},
      {"check.txt", {{"zerox", "0"}, {"caps", "0"}}, "cbf43926"},
      // No leading zeros.
      {"small.txt", {}, "bd7b9"},
      {"missing.txt", {{"zerox", "1"}}, ""},
  };
  for (const auto& c : cases) {
    CSystemCall::Parameters parameters = c.options;
    parameters["file"] = c.file;
    parameters["name"] = "r";
    // Seeding "before" shows that each call overwrites the result, even with the empty text.
    variables.setString("r", "before");
    run("file_crc", parameters);
    EXPECT_EQ(text("r"), c.crc) << c.file;
  }
}

// 0x100000 * 2 + 0x80000 is 2621440 bytes. Byte i is (i*31+7) mod 256, so the file starts 7, 38,
// 69. A checksum that restarted or stopped at a block edge would differ.
TEST_F(FileFunctionTest, FileCrcReadsFilesLargerThanOneBlock) {
  // Two and a half blocks of a pattern whose checksum was computed independently.
  std::string contents(0x100000 * 2 + 0x80000, '\0');
  for (std::size_t i = 0; i < contents.size(); ++i) {
    contents[i] = static_cast<char>((i * 31 + 7) & 0xFF);
  }
  game.write("big.bin", contents);
  run("file_crc", {{"file", "big.bin"}, {"name", "r"}});
  EXPECT_EQ(text("r"), "e2792675");
}

}  // namespace
}  // namespace velmora
