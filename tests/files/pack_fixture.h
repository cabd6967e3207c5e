// A scratch game directory for file-layer tests: each test runs in a fresh directory as the
// current directory, with the process-wide archive index emptied and the pack path set to
// "root.pfs", and leaves both as it found them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "files/archive_index.h"
#include "files/archive_writer.h"
#include "files/file.h"
#include "support/temp_directory.h"

namespace velmora::testing {

class PackFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_directory = m_scratch.path();
    m_previous = std::filesystem::current_path();
    std::filesystem::current_path(m_directory);
    CArchiveIndex::instance().clearCache();
    setPackPath("root.pfs");
  }

  void TearDown() override {
    CArchiveIndex::instance().clearCache();
    setPackPath("");
    std::filesystem::current_path(m_previous);
  }

  // Writes `bytes` to the disk path `path` ("/" separators), creating its directories.
  static void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::path file(path);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  static void writeArchive(const std::string& path, ArchiveFormat format,
                           const std::map<std::string, std::string>& entries) {
    writeFile(path, buildArchive(format, entries));
  }

  static std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Everything from the current position to the end of the file.
  static std::string readRest(CFile& file) {
    std::string contents;
    char buffer[4096];
    while (std::size_t got = file.read(buffer, sizeof buffer)) contents.append(buffer, got);
    return contents;
  }

  static EntryTable* mounted(const std::string& archivePath) {
    auto& archives = CArchiveIndex::instance().archives;
    auto found = archives.find(archivePath);
    return found == archives.end() ? nullptr : &found->second;
  }

  TemporaryDirectory m_scratch;
  std::filesystem::path m_directory;
  std::filesystem::path m_previous;
};

inline std::string u32Bytes(std::uint32_t value) {
  std::string out;
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
  return out;
}

}  // namespace velmora::testing
