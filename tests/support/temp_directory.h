// A fresh directory for one test's files, removed with everything in it at the end of the test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace velmora {

class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    const char* base = std::getenv("VELMORA_TEST_TMP");
    std::filesystem::path root = base && *base ? base : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(root);
    std::string pattern = (root / "test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed under " << root;
    m_path = pattern;
  }
  ~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::string& path() const { return m_path; }

  // Writes `contents` to the file `name` below the directory, creating its parents.
  std::string write(const std::string& name, const std::string& contents) const {
    const std::filesystem::path file = std::filesystem::path(m_path) / name;
    std::filesystem::create_directories(file.parent_path());
    std::FILE* stream = std::fopen(file.c_str(), "wb");
    if (!stream) {
      ADD_FAILURE() << "cannot write " << file;
      return file.string();
    }
    std::fwrite(contents.data(), 1, contents.size(), stream);
    std::fclose(stream);
    return file.string();
  }

 private:
  std::string m_path;
};

}  // namespace velmora
