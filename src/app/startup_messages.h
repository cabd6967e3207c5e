// The messages of start-up failures and the notice that shows them. The texts are the engine's
// own and must stay byte-exact.
#pragma once

#include <string>

namespace velmora {

// The caption of every start-up failure notice.
inline constexpr const char* kStartupErrorCaption = "起動エラー";

// Window creation failed before a window existed.
std::string windowFailureText();

// The window existed but the engine or its boot script failed. Probes the pack path and its
// patch archives "<pack path>.000" to ".999" on disk.
std::string bootFailureText(const std::string& packPath, const std::string& gameDataPath,
                            const std::string& saveDataPath, const std::string& bootScript);

// A modal notice with a caption and a text. Until the game window exists it is written to
// standard error.
void showMessageBox(const std::string& caption, const std::string& text);

}  // namespace velmora
