// A fixture for the var tag's system functions: a real variable store, and a host whose random
// draws, clock and files the test chooses and whose warnings it collects.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "files/file.h"
#include "support/temp_directory.h"
#include "variables/system_functions.h"

namespace velmora {

class CFakeSystemHost : public ISystemFunctionHost {
 public:
  std::uint32_t drawRandom() override {
    ++drawCount;
    if (draws.empty()) return 0;
    const std::uint32_t draw = draws.front();
    draws.pop_front();
    return draw;
  }
  std::int64_t unixTime() override { return now; }
  CDateTime localDateTime() override { return localNow; }
  void warn(const std::string& text) override { warnings.push_back(text); }
  std::shared_ptr<CFile> openGameFile(const std::string& name) override {
    auto file = std::make_shared<CFile>();
    if (gameDirectory.empty() || file->open(gameDirectory + "/" + name)) return nullptr;
    return file;
  }
  std::string saveDirectory() override { return saveDirectoryPath; }

  std::deque<std::uint32_t> draws;
  int drawCount = 0;
  std::int64_t now = 0;
  CDateTime localNow;
  std::vector<std::string> warnings;
  std::string gameDirectory;
  std::string saveDirectoryPath;
};

using CScratchDirectory = TemporaryDirectory;

class VarFunctionTest : public ::testing::Test {
 protected:
  // Runs the system function `system` with the given parameters.
  void run(const std::string& system, const CSystemCall::Parameters& parameters) {
    const SystemFunction function = findSystemFunction(system);
    ASSERT_NE(function, nullptr) << system;
    CSystemCall call(parameters, variables, host);
    function(call);
  }
  std::string text(const std::string& name) { return variables.getString(name); }
  std::int32_t number(const std::string& name) { return variables.getInt(name); }
  bool defined(const std::string& name) { return variables.find(name) != nullptr; }

  CVelmoraVariables variables;
  CFakeSystemHost host;
};

}  // namespace velmora
