// Global and system data: the envelope, the exact bytes of saveg.dat and system.dat, round trips
// through the save directory, when saveSystem writes, and files that are damaged or cannot be
// written.
#include "engine/save_data.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/save_envelope.h"
#include "files/atomic_file.h"
#include "files/serializer.h"
#include "support/temp_directory.h"
#include "variables/velmora_variables.h"

namespace velmora {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const CMemory& memory) {
  return Bytes(memory.data(), memory.data() + memory.size());
}

CMemory memoryOf(const Bytes& bytes) {
  return CMemory::copyOf(bytes.data(), bytes.size());
}

Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const Bytes& bytes, std::size_t length) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(length));
}

// An engine's view of the save data: one variable store (replaceable, as a load replaces it) and
// the save data reading it, writing into a directory of its own.
struct SaveFixture {
  explicit SaveFixture(const std::string& directory)
      : variables(std::make_unique<CVelmoraVariables>()),
        saveData([this]() -> CVelmoraVariables& { return *variables; }) {
    saveData.setSaveDirectory(directory);
    // Failures go where a real host sends them: standard error.
    saveData.setFailureReport([](const std::string& line) { std::fputs(line.c_str(), stderr); });
  }
  std::unique_ptr<CVelmoraVariables> variables;
  CSaveData saveData;
};

// --- Envelope ------------------------------------------------------------------------------------

TEST(SaveEnvelope, WrapsBlockAfterMagicTypeAndVersion) {
  const Bytes block = {0, 0, 0, 0};
  EXPECT_EQ(bytesOf(wrapSaveFile(ESaveFileType::System, memoryOf(block))),
            (Bytes{'B', 'O', 'W', 'X', 0xE8, 0x03, 0, 0, 0, 0, 0, 0}));
}

TEST(SaveEnvelope, AcceptsOnlyTheThousandSeries) {
  struct Case {
    Bytes file;
    bool accepted;
  };
  const Case cases[] = {
      {{'B', 'O', 'W', 'G', 0xE8, 0x03, 0, 0, 7}, true},   // 1000
      {{'B', 'O', 'W', 'G', 0x4B, 0x04, 0, 0, 7}, true},   // 1099
      {{'B', 'O', 'W', 'G', 0x4C, 0x04, 0, 0, 7}, false},  // 1100
      {{'B', 'O', 'W', 'G', 0xE7, 0x03, 0, 0, 7}, false},  // 999
      {{'B', 'O', 'W', 'G', 0xE8, 0x03, 0, 1, 7}, false},  // 1000 + 2^24
      {{'B', 'O', 'X', 'G', 0xE8, 0x03, 0, 0, 7}, false},  // magic
      {{'b', 'o', 'w', 'G', 0xE8, 0x03, 0, 0, 7}, false},  // magic is case-sensitive
      {{'B', 'O', 'W', 'G', 0xE8, 0x03, 0}, false},        // 7 bytes
      {{'B', 'O', 'W', 'Q', 0xE8, 0x03, 0, 0}, true},      // unknown type: the caller decides
  };
  for (const Case& c : cases) {
    std::uint8_t type = 0;
    CMemory block;
    EXPECT_EQ(unwrapSaveFile(memoryOf(c.file), type, block), c.accepted)
        << "file of " << c.file.size() << " bytes, version byte "
        << int(c.file.size() > 4 ? c.file[4] : 0);
    if (c.accepted) {
      EXPECT_EQ(type, c.file[3]);
      EXPECT_EQ(bytesOf(block), Bytes(c.file.begin() + 8, c.file.end()));
    }
  }
}

// --- Exact bytes ---------------------------------------------------------------------------------

TEST(SaveData, SystemDataWithOneVariableIsThirtySixBytes) {
  TemporaryDirectory directory;
  SaveFixture engine(directory.path());
  engine.variables->setString("s.a", "1");
  engine.variables->setString("g.b", "2");  // other scopes stay out of system.dat
  engine.variables->setString("game", "3");
  engine.saveData.saveSystem(true);
  EXPECT_EQ(readFile(directory.path() + "/system.dat"),
            (Bytes{0x42, 0x4F, 0x57, 0x58, 0xE8, 0x03, 0x00, 0x00,  // envelope
                   0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // one field: 1
                   0x0C, 0x00, 0x00, 0x00,                          // at offset 12
                   0x01, 0x00, 0x00, 0x00,                          // one entry
                   0x03, 0x00, 0x00, 0x00, 0x73, 0x2E, 0x61,        // "s.a"
                   0x01, 0x00, 0x00, 0x00, 0x31}));                 // "1"
}

TEST(SaveData, GlobalDataHoldsReadTextRecordThenGlobalVariables) {
  TemporaryDirectory directory;
  SaveFixture engine(directory.path());
  engine.variables->setInt("g.x", 5);  // an integer is stored as its decimal text
  engine.variables->setString("s.y", "no");
  engine.variables->setString("t.z", "no");
  engine.saveData.markRead("main.iet", 2);
  engine.saveData.markRead("main.iet", 0);
  engine.saveData.markRead("main.iet", 2);
  engine.saveData.saveSystem(true);
  EXPECT_EQ(readFile(directory.path() + "/saveg.dat"),
            (Bytes{0x42, 0x4F, 0x57, 0x47, 0xE8, 0x03, 0x00, 0x00,  // envelope, type 'G'
                   0x02, 0x00, 0x00, 0x00,                          // two fields
                   0x01, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00,  // 1 at 20
                   0x02, 0x00, 0x00, 0x00, 0x30, 0x00, 0x00, 0x00,  // 2 at 48
                   // field 1: one script file with the set {0, 2}
                   0x01, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 'm', 'a', 'i', 'n', '.', 'i',
                   'e', 't', 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
                   // field 2: g.x = "5"
                   0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 'g', '.', 'x', 0x01, 0x00, 0x00,
                   0x00, '5'}));
}

TEST(SaveData, EmptyStoreWritesEmptyMaps) {
  TemporaryDirectory directory;
  SaveFixture engine(directory.path());
  engine.saveData.saveSystem(true);
  EXPECT_EQ(readFile(directory.path() + "/saveg.dat"),
            (Bytes{'B', 'O', 'W', 'G', 0xE8, 0x03, 0,  0, 2, 0, 0, 0, 1, 0, 0, 0, 20, 0,
                   0,   0,   2,   0,   0,    0,    24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0}));
  EXPECT_EQ(readFile(directory.path() + "/system.dat"),
            (Bytes{'B', 'O', 'W', 'X', 0xE8, 0x03, 0, 0, 1, 0, 0, 0,
                   1,   0,   0,   0,   12,   0,    0, 0, 0, 0, 0, 0}));
}

TEST(SaveData, EntriesAreWrittenInByteOrderOfTheirNames) {
  SaveFixture engine("");
  // 0xE3 sorts after every ASCII byte when bytes are compared unsigned.
  engine.variables->setString("s.\xE3", "c");
  engine.variables->setString("s.b", "b");
  engine.variables->setString("s.a", "a");
  const Bytes block = bytesOf(engine.saveData.buildSystemData());
  const Bytes expected = {1, 0, 0,   0,   1,   0, 0, 0, 12,  0,   0,    0, 3, 0, 0,   0,   3,   0,
                          0, 0, 's', '.', 'a', 1, 0, 0, 0,   'a', 3,    0, 0, 0, 's', '.', 'b', 1,
                          0, 0, 0,   'b', 3,   0, 0, 0, 's', '.', 0xE3, 1, 0, 0, 0,   'c'};
  EXPECT_EQ(block, expected);
}

// --- Round trips and saveSystem ------------------------------------------------------------------

TEST(SaveData, GlobalAndSystemDataSurviveARestart) {
  // Shift_JIS bytes, a zero byte and 0xFF: values are bytes, not C strings.
  static const char kRaw[] = "\x82\xA0 and \x00\xFF";
  const std::string kBinaryText(kRaw, sizeof kRaw - 1);
  TemporaryDirectory directory;
  {
    SaveFixture engine(directory.path());
    engine.variables->setString("g.name", kBinaryText);
    engine.variables->setInt("g.count", -42);
    engine.variables->setInt("s.bgmvol", 700);
    engine.variables->setString("game", "not kept");
    engine.variables->setString("t.temp", "not kept");
    engine.saveData.markRead("main.iet", 0);
    engine.saveData.markRead("sub\\b.iet", 41);
    engine.saveData.saveSystem(true);
  }
  SaveFixture engine(directory.path());
  // Boot sets the volume defaults before reading, so the stored values replace them.
  engine.variables->setInt("s.bgmvol", 1000);
  engine.variables->setInt("s.sevol", 1000);
  engine.saveData.loadSystemData();
  EXPECT_EQ(engine.variables->getString("g.name"), kBinaryText);
  EXPECT_EQ(engine.variables->getInt("g.count"), -42);
  EXPECT_TRUE(engine.variables->find("g.count")->isString());
  EXPECT_EQ(engine.variables->getInt("s.bgmvol"), 700);
  EXPECT_EQ(engine.variables->getInt("s.sevol"), 1000);
  EXPECT_EQ(engine.variables->find("game"), nullptr);
  EXPECT_EQ(engine.variables->find("t.temp"), nullptr);
  EXPECT_TRUE(engine.saveData.isRead("main.iet", 0));
  EXPECT_TRUE(engine.saveData.isRead("sub\\b.iet", 41));
  EXPECT_FALSE(engine.saveData.isRead("main.iet", 1));
  EXPECT_FALSE(engine.saveData.isRead("other.iet", 0));
  // What was read is what saveg.dat holds: the next unforced save (every click wait) does not
  // write all of it back again.
  EXPECT_FALSE(engine.variables->globalDirty());
}

TEST(SaveData, UnforcedSaveWritesOnlyAfterAGlobalVariableChanged) {
  TemporaryDirectory directory;
  SaveFixture engine(directory.path());
  const std::string globalPath = directory.path() + "/saveg.dat";
  const std::string systemPath = directory.path() + "/system.dat";

  engine.variables->setString("s.a", "1");
  engine.saveData.saveSystem(false);
  EXPECT_FALSE(std::filesystem::exists(globalPath));
  EXPECT_FALSE(std::filesystem::exists(systemPath));

  engine.variables->setString("g.a", "1");
  ASSERT_TRUE(engine.variables->globalDirty());
  engine.saveData.saveSystem(false);
  EXPECT_TRUE(std::filesystem::exists(globalPath));
  EXPECT_TRUE(std::filesystem::exists(systemPath));
  EXPECT_FALSE(engine.variables->globalDirty());

  // Writing the value a global already has is no change, so nothing is written again.
  std::filesystem::remove(globalPath);
  std::filesystem::remove(systemPath);
  engine.variables->setInt("g.a", 1);
  engine.saveData.saveSystem(false);
  EXPECT_FALSE(std::filesystem::exists(globalPath));

  // A forced write happens regardless.
  engine.saveData.saveSystem(true);
  EXPECT_TRUE(std::filesystem::exists(globalPath));
  EXPECT_TRUE(std::filesystem::exists(systemPath));
}

TEST(SaveData, LoadReadsTheStoreTheEngineHasNow) {
  TemporaryDirectory directory;
  SaveFixture engine(directory.path());
  engine.variables->setString("s.kept", "yes");
  engine.saveData.saveSystem(true);
  // A load replaces the engine's store; the save data must follow it.
  engine.variables = std::make_unique<CVelmoraVariables>();
  engine.saveData.loadSystemData();
  EXPECT_EQ(engine.variables->getString("s.kept"), "yes");
}

TEST(SaveData, MissingFilesLeaveDefaults) {
  TemporaryDirectory directory;
  SaveFixture engine(directory.path() + "/never-created");
  engine.variables->setInt("s.automodewait", 1000);
  engine.saveData.markRead("a.iet", 1);
  engine.saveData.loadSystemData();
  EXPECT_EQ(engine.variables->getInt("s.automodewait"), 1000);
  EXPECT_TRUE(engine.saveData.isRead("a.iet", 1));
  EXPECT_FALSE(engine.saveData.load("saveg.dat"));
}

TEST(SaveData, FieldsOfOtherVersionsAreSkippedAndMissingOnesLeaveValues) {
  TemporaryDirectory directory;
  SaveFixture engine(directory.path());
  engine.saveData.markRead("kept.iet", 3);
  // A global data block of version 1050 with an unknown field 9 and no read-text record.
  CSerializer writer;
  writer.beginWrite();
  writer.write(9u, std::string("future"));
  writer.write(CSaveData::kFieldGlobalVariables, std::map<std::string, std::string>{{"g.v", "x"}});
  Bytes file = bytesOf(wrapSaveFile(ESaveFileType::Global, writer.finish()));
  file[4] = 0x1A;  // 1050
  file[5] = 0x04;
  writeFile(directory.path() + "/saveg.dat", file, file.size());
  EXPECT_TRUE(engine.saveData.load("saveg.dat"));
  EXPECT_EQ(engine.variables->getString("g.v"), "x");
  EXPECT_TRUE(engine.saveData.isRead("kept.iet", 3));
}

// --- Damaged files -------------------------------------------------------------------------------

// Every proper prefix of a valid file is refused as a whole: the variables and the read-text
// record keep the values they had, and nothing is half applied.
TEST(SaveData, EveryTruncationOfAValidFileChangesNothing) {
  TemporaryDirectory directory;
  Bytes globalFile;
  Bytes systemFile;
  {
    SaveFixture writer(directory.path());
    writer.variables->setString("g.one", "first");
    writer.variables->setString("g.two", "second");
    writer.variables->setString("s.one", "first");
    writer.variables->setString("s.two", "second");
    writer.saveData.markRead("main.iet", 7);
    writer.saveData.markRead("next.iet", 1);
    writer.saveData.saveSystem(true);
    globalFile = readFile(directory.path() + "/saveg.dat");
    systemFile = readFile(directory.path() + "/system.dat");
  }
  for (const auto& [name, file] :
       {std::pair{"saveg.dat", globalFile}, {"system.dat", systemFile}}) {
    for (std::size_t length = 0; length < file.size(); ++length) {
      writeFile(directory.path() + "/" + name, file, length);
      SaveFixture engine(directory.path());
      engine.variables->setString("g.one", "old");
      engine.variables->setString("s.one", "old");
      engine.saveData.markRead("old.iet", 1);
      EXPECT_FALSE(engine.saveData.load(name)) << name << " cut to " << length << " bytes";
      EXPECT_EQ(engine.variables->getString("g.one"), "old");
      EXPECT_EQ(engine.variables->find("g.two"), nullptr);
      EXPECT_EQ(engine.variables->getString("s.one"), "old");
      EXPECT_EQ(engine.variables->find("s.two"), nullptr);
      EXPECT_TRUE(engine.saveData.isRead("old.iet", 1));
      EXPECT_FALSE(engine.saveData.isRead("main.iet", 7));
    }
  }
}

TEST(SaveData, CorruptCountsAndOffsetsAreRefused) {
  SaveFixture engine("");
  struct Case {
    const char* what;
    Bytes block;
  };
  const Case cases[] = {
      {"index count beyond the block", {0xFF, 0xFF, 0xFF, 0xFF}},
      {"offset beyond the block", {1, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0, 0}},
      {"map count beyond the block", {1, 0, 0, 0, 1, 0, 0, 0, 12, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}},
      {"text length beyond the block",
       {1, 0, 0, 0, 1, 0, 0, 0, 12, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 's', '.'}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(engine.saveData.applySystemData(memoryOf(c.block))) << c.what;
    EXPECT_FALSE(engine.saveData.applyGlobalData(memoryOf(c.block))) << c.what;
  }
  EXPECT_TRUE(engine.saveData.readTextRecord().empty());
}

// --- Writing -------------------------------------------------------------------------------------

TEST(SaveData, TemporaryFilesOfAKilledWriteAreRemovedAtTheNextStart) {
  // A process killed between writing a temporary file and renaming it leaves the complete old
  // file and the temporary one; the next start loads the old file and removes the leftovers.
  TemporaryDirectory directory;
  {
    SaveFixture engine(directory.path());
    engine.variables->setString("g.kept", "1");
    engine.saveData.saveSystem(true);
  }
  const std::string global = directory.path() + "/saveg.dat";
  const std::string system = directory.path() + "/system.dat";
  for (const std::string& path : {global, system}) writeFile(path + ".tmp", Bytes{1, 2, 3}, 3);
  // Other files of the save directory are left alone.
  writeFile(directory.path() + "/notes.tmp", Bytes{1}, 1);
  SaveFixture engine(directory.path());
  engine.saveData.loadSystemData();
  EXPECT_EQ(engine.variables->getString("g.kept"), "1");
  EXPECT_FALSE(std::filesystem::exists(global + ".tmp"));
  EXPECT_FALSE(std::filesystem::exists(system + ".tmp"));
  EXPECT_TRUE(std::filesystem::exists(global));
  EXPECT_TRUE(std::filesystem::exists(system));
  EXPECT_TRUE(std::filesystem::exists(directory.path() + "/notes.tmp"));
}

TEST(SaveData, WriteReplacesTheFileAndLeavesNoTemporaryFile) {
  TemporaryDirectory directory;
  SaveFixture engine(directory.path() + "/created/below");
  // A temporary file left by an earlier crash is simply overwritten.
  std::filesystem::create_directories(directory.path() + "/created/below");
  writeFile(directory.path() + "/created/below/system.dat.tmp", Bytes{1, 2, 3}, 3);
  writeFile(directory.path() + "/created/below/system.dat", Bytes{9, 9, 9, 9}, 4);
  engine.variables->setString("s.a", "1");
  engine.saveData.saveSystem(true);
  EXPECT_EQ(readFile(directory.path() + "/created/below/system.dat").size(), 36u);
  EXPECT_FALSE(std::filesystem::exists(directory.path() + "/created/below/system.dat.tmp"));
  EXPECT_FALSE(std::filesystem::exists(directory.path() + "/created/below/saveg.dat.tmp"));
}

TEST(SaveData, UnwritableFilesAreReportedOncePerNameAndPlayGoesOn) {
  TemporaryDirectory directory;
  // A directory below a regular file can never be created, whoever runs the test.
  writeFile(directory.path() + "/plain-file", Bytes{0}, 1);
  SaveFixture engine(directory.path() + "/plain-file/saves");
  engine.variables->setString("g.a", "1");

  testing::internal::CaptureStderr();
  engine.saveData.saveSystem(true);
  engine.saveData.saveSystem(true);
  engine.variables->setString("g.a", "2");
  engine.saveData.saveSystem(false);
  const std::string errors = testing::internal::GetCapturedStderr();

  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
  EXPECT_NE(errors.find("saveg.dat"), std::string::npos) << errors;
  EXPECT_NE(errors.find("system.dat"), std::string::npos) << errors;
  // The attempt counts as the write: the dirty flag is cleared and the variables are intact.
  EXPECT_FALSE(engine.variables->globalDirty());
  EXPECT_EQ(engine.variables->getString("g.a"), "2");
}

TEST(SaveData, FailedRenameKeepsTheOldFileAndRemovesTheTemporaryOne) {
  TemporaryDirectory directory;
  // A directory in the way of system.dat makes the rename fail after the bytes were written.
  std::filesystem::create_directories(directory.path() + "/system.dat/occupied");
  SaveFixture engine(directory.path());
  testing::internal::CaptureStderr();
  engine.saveData.saveSystem(true);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("system.dat"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("saveg.dat"), std::string::npos) << errors;
  EXPECT_TRUE(std::filesystem::is_directory(directory.path() + "/system.dat/occupied"));
  EXPECT_FALSE(std::filesystem::exists(directory.path() + "/system.dat.tmp"));
  EXPECT_TRUE(std::filesystem::exists(directory.path() + "/saveg.dat"));
}

TEST(SaveDataFiles, NamesUseDiskSeparatorsInsideTheDirectory) {
  EXPECT_EQ(saveFileDiskPath("/saves", "a\\b.dat"), "/saves/a/b.dat");
  EXPECT_EQ(saveFileDiskPath("/saves/", "system.dat"), "/saves/system.dat");
  EXPECT_EQ(saveFileDiskPath("", "system.dat"), "system.dat");
}

}  // namespace
}  // namespace velmora
