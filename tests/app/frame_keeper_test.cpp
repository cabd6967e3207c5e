// The headless presenter: the client size it reports, the copy of the last frame it keeps (rows
// taken by their pitch), and saving that frame as PNG.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/session/frame_keeper.h"
#include "files/file.h"
#include "graphics/png.h"
#include "support/temp_directory.h"

namespace velmora {
namespace {

TEST(HeadlessWindow, KeepsTheLastFrameAndSavesIt) {
  TemporaryDirectory directory;
  CFrameKeeper window(3, 2);
  std::int32_t width = 0, height = 0;
  window.getClientSize(width, height);
  EXPECT_EQ(3, width);
  EXPECT_EQ(2, height);

  std::string error;
  EXPECT_TRUE(window.writePng(directory.path() + "/none.png", error));
  EXPECT_EQ("no frame has been drawn yet", error);

  // Two rows of 2 pixels, 12 bytes apart: the padding after each row is not part of the frame.
  std::vector<std::uint32_t> pixels = {0x112233, 0x445566, 0xDEAD, 0x778899, 0xAABBCC, 0xBEEF};
  window.present(reinterpret_cast<const std::uint8_t*>(pixels.data()), 2, 2, 12);
  ASSERT_TRUE(window.hasFrame());
  EXPECT_EQ(0x445566, window.lastFrame().getPixel({1, 0}) & 0xFFFFFF);
  EXPECT_EQ(0x778899, window.lastFrame().getPixel({0, 1}) & 0xFFFFFF);

  const std::string path = directory.path() + "/shot.png";
  ASSERT_FALSE(window.writePng(path, error));
  CFile file;
  ASSERT_FALSE(file.open(path));
  CSurface saved;
  CPng png;
  ASSERT_FALSE(png.load(&saved, file));
  EXPECT_EQ(2, saved.getWidth());
  EXPECT_EQ(0xAABBCC, saved.getPixel({1, 1}) & 0xFFFFFF);

  EXPECT_TRUE(window.writePng(directory.path() + "/missing/dir/shot.png", error));
  EXPECT_EQ("the file cannot be written", error);
}

}  // namespace
}  // namespace velmora
