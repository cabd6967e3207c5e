// Start-up pieces that touch the disk: the pack path choice, the game directory and the boot
// failure text.
#include <gtest/gtest.h>

#include "app/game_directory.h"
#include "app/pack_path.h"
#include "app/startup_messages.h"
#include "base/dynamic_variables.h"
#include "support/temp_directory.h"

namespace velmora {
namespace {

// choosePackPath looks in the game directory, not beside the executable. With no archive it
// returns the executable path itself, and root.pfs is used once it exists. An archive named after
// the executable's stem, game.pfs here, wins over root.pfs.
TEST(PackPath, PrefersTheArchiveNamedAfterTheExecutable) {
  TemporaryDirectory game;
  const std::string executable = game.path() + "/bin/game";
  EXPECT_EQ(choosePackPath(game.path(), executable), executable) << "neither archive exists";
  game.write("root.pfs", "x");
  EXPECT_EQ(choosePackPath(game.path(), executable), game.path() + "/root.pfs");
  game.write("game.pfs", "x");
  EXPECT_EQ(choosePackPath(game.path(), executable), game.path() + "/game.pfs");
  EXPECT_EQ(choosePackPath(game.path(), game.path() + "/bin/game.bin"), game.path() + "/game.pfs")
      << "the executable's extension is dropped";
}

// A non-empty game switch wins. An empty one falls through to positional argument 0 when that
// names an existing directory, which is created here by writing system.ini into it. Otherwise, or
// when only argument 1 is given, the executable's directory is used.
TEST(GameDirectory, GameSwitchThenPositionalDirectoryThenExecutable) {
  TemporaryDirectory scratch;
  scratch.write("existing/system.ini", "");
  const std::string existing = scratch.path() + "/existing";
  EXPECT_EQ(chooseGameDirectory({}, "/opt/velmora"), "/opt/velmora");
  EXPECT_EQ(chooseGameDirectory({{"game", "/g"}, {"0", existing}}, "/opt/velmora"), "/g");
  EXPECT_EQ(chooseGameDirectory({{"game", ""}, {"0", existing}}, "/opt/velmora"), existing);
  EXPECT_EQ(chooseGameDirectory({{"0", existing + "/system.ini"}}, "/opt/velmora"), "/opt/velmora")
      << "a positional file is not a game directory";
  EXPECT_EQ(chooseGameDirectory({{"1", existing}}, "/opt/velmora"), "/opt/velmora");
}

TEST(GameDirectory, AbsolutePathIsNormal) {
  EXPECT_EQ(absolutePath("/games/first/"), "/games/first");
  EXPECT_EQ(absolutePath("/games/./x/../first"), "/games/first");
  EXPECT_EQ(absolutePath("/"), "/");
  // A relative path resolves against the current directory, which varies, so only the leading
  // slash and the /demo tail are checked.
  const std::string relative = absolutePath("demo");
  EXPECT_EQ(relative.front(), '/');
  EXPECT_EQ(relative.substr(relative.size() - 5), "/demo");
}

TEST(StartupMessages, WindowFailure) {
  EXPECT_EQ(windowFailureText(),
            "ウィンドウの生成に失敗しました。\n"
            "デスクトップ解像度が低すぎることが原因の可能性があります。");
  EXPECT_STREQ(kStartupErrorCaption, "起動エラー");
}

TEST(StartupMessages, BootFailureListsPatchesInOrder) {
  TemporaryDirectory game;
  // write returns the file's full path, which then serves as the pack path.
  const std::string pack = game.write("root.pfs", "pf0");
  // Only three-digit suffixes are listed, sorted and without leading zeros as "0 1 3 " with a
  // trailing space. root.pfs.0004 and root.pfs.1000 are left out.
  game.write("root.pfs.003", "");
  game.write("root.pfs.000", "");
  game.write("root.pfs.001", "");
  game.write("root.pfs.0004", "");
  game.write("root.pfs.1000", "");
  EXPECT_EQ(bootFailureText(pack, "/games/first", "/games/first/save", "main.iet"),
            "起動スクリプトの読み込みに失敗しました。\n\nパックファイルパス: " + pack +
                " <OK>\nパッチファイル状況: 0 1 3 \nホームディレクトリ: /games/first"
                "\nセーブディレクトリ: /games/first/save\n起動スクリプトパス: main.iet\n");
}

TEST(StartupMessages, BootFailureWithoutPackArchive) {
  TemporaryDirectory game;
  game.write("root.pfs.999", "");
  const std::string pack = game.path() + "/root.pfs";
  // The missing archive is marked <NG> instead of <OK>, patch 999 is still listed, and an empty
  // script path leaves its line empty.
  EXPECT_EQ(bootFailureText(pack, "/g", "/g", ""),
            "起動スクリプトの読み込みに失敗しました。\n\nパックファイルパス: " + pack +
                " <NG>\nパッチファイル状況: 999 \nホームディレクトリ: /g"
                "\nセーブディレクトリ: /g\n起動スクリプトパス: \n");
}

}  // namespace
}  // namespace velmora
