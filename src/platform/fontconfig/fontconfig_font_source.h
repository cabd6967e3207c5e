// CFontconfigFontSource: the installed fonts of a Linux machine through fontconfig. Games name
// the faces of Japanese Windows ("ＭＳ ゴシック", "MS Mincho", "メイリオ"…); those names are
// looked up together with the Japanese faces that usually stand in for them on Linux (IPA,
// Noto CJK, VL, Takao), so a game gets a face of the same kind. Every match prefers faces that
// cover Japanese.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/font_source.h"

struct _FcConfig;

namespace velmora {

class CFontconfigFontSource : public IFontSource {
 public:
  // Loads the machine's font configuration (and its font cache).
  CFontconfigFontSource();
  ~CFontconfigFontSource() override;
  CFontconfigFontSource(const CFontconfigFontSource&) = delete;
  CFontconfigFontSource& operator=(const CFontconfigFontSource&) = delete;

  std::string findFace(const std::string& familyName, bool bold, bool italic) override;
  SInstalledFace findFaceFile(const std::string& familyName, bool bold, bool italic) override;
  std::vector<std::string> families(bool japaneseOnly) override;

 private:
  _FcConfig* m_config = nullptr;
};

// The installed families asked for in place of a Windows face name, best first; empty for a
// name that is not one of the known Windows faces. Names may be full-width or ASCII, in any
// letter case.
std::vector<std::string> substituteFamilies(const std::string& familyName);

// `name` as UTF-8: a valid UTF-8 name is kept, anything else is read as Shift_JIS (code page
// 932), the encoding of most scripts; a name that is neither is kept.
std::string familyNameAsUtf8(const std::string& name);

}  // namespace velmora
