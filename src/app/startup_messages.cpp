/*
 * Builds the start-up failure texts and writes notices to standard error.
 */
#include "app/startup_messages.h"

#include <cstdio>

#include "app/pack_path.h"

namespace velmora {

std::string windowFailureText() {
  return "ウィンドウの生成に失敗しました。\n"
         "デスクトップ解像度が低すぎることが原因の可能性があります。";
}

std::string bootFailureText(const std::string& packPath, const std::string& gameDataPath,
                            const std::string& saveDataPath, const std::string& bootScript) {
  std::string text = "起動スクリプトの読み込みに失敗しました。\n\nパックファイルパス: ";
  text += packPath;
  text += canOpenDiskFile(packPath) ? " <OK>" : " <NG>";
  text += "\nパッチファイル状況: ";
  // Every suffix .000 to .999 is probed, and each one found is listed as a plain decimal followed
  // by a space, so .007 appears as 7.
  for (int patch = 0; patch <= 999; ++patch) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, ".%03d", patch);
    if (canOpenDiskFile(packPath + suffix)) text += std::to_string(patch) + " ";
  }
  text += "\nホームディレクトリ: " + gameDataPath;
  text += "\nセーブディレクトリ: " + saveDataPath;
  text += "\n起動スクリプトパス: " + bootScript;
  text += "\n";
  return text;
}

void showMessageBox(const std::string& caption, const std::string& text) {
  // An empty caption leaves just the text, and a newline is added only when missing, so an empty
  // notice becomes a lone newline.
  std::string notice = caption.empty() ? text : caption + "\n" + text;
  if (notice.empty() || notice.back() != '\n') notice.push_back('\n');
  std::fwrite(notice.data(), 1, notice.size(), stderr);
}

}  // namespace velmora
