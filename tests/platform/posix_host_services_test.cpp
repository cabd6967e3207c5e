// The POSIX host services: programs start without a shell and failures are reported, native
// libraries load by path and give their symbols, the null services do nothing.
#include "platform/posix/posix_host_services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace velmora {
namespace {

bool waitForFile(const std::string& path) {
  struct stat status {};
  for (int attempt = 0; attempt < 500; ++attempt) {
    if (::stat(path.c_str(), &status) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(PosixHostServices, StartsAProgramWithItsArgumentsAsTheyAre) {
  CPosixHostServices services;
  const std::string marker = ::testing::TempDir() + "velmora-spawn-" + std::to_string(::getpid());
  std::remove(marker.c_str());
  // A shell would split "a; b" into two commands; touch receives it as one file name.
  const std::string name = marker + "; rm -rf nothing";
  ASSERT_FALSE(services.spawnProcess({"touch", name}));
  EXPECT_TRUE(waitForFile(name));
  std::remove(name.c_str());
  EXPECT_TRUE(services.spawnProcess({"velmora-no-such-program"}));
  EXPECT_TRUE(services.spawnProcess({}));
}

TEST(PosixHostServices, LoadsLibrariesByPathAndFindsTheirSymbols) {
  CPosixHostServices services;
  auto library = services.loadLibrary("libc.so.6");
  ASSERT_NE(library, nullptr);
  EXPECT_NE(library->symbol("getenv"), nullptr);
  EXPECT_EQ(library->symbol("velmora_no_such_symbol"), nullptr);
  EXPECT_EQ(services.loadLibrary("/nonexistent/libnothing.so"), nullptr);
}

TEST(NullHostServices, NothingStartsAndNothingLoads) {
  CNullHostServices services;
  EXPECT_TRUE(services.spawnProcess({"true"}));
  EXPECT_EQ(services.loadLibrary("libc.so.6"), nullptr);
}

}  // namespace
}  // namespace velmora
