// IFontSource: the fonts installed on the machine, for message layers that name a face that is
// not a font file of the game. Family names are UTF-8. The Linux implementation asks fontconfig;
// the engine then renders the face file it names itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// An installed face: its font file and the face's number inside it (font collections hold
// several faces in one file).
struct SInstalledFace {
  std::string path;  // empty when nothing matched
  std::int32_t index = 0;
};

class IFontSource {
 public:
  virtual ~IFontSource() = default;
  // The path of the installed font file that best matches the family name, or empty when no
  // installed face matches it.
  virtual std::string findFace(const std::string& familyName, bool bold, bool italic) = 0;
  // The same match with the face's number in its file; sources of single-face files need not
  // override it.
  virtual SInstalledFace findFaceFile(const std::string& familyName, bool bold, bool italic) {
    return {findFace(familyName, bold, italic), 0};
  }
  // The installed families, in the order the source lists them; with `japaneseOnly` only those
  // that cover Japanese.
  virtual std::vector<std::string> families(bool japaneseOnly) = 0;
};

// No installed fonts.
class CNullFontSource : public IFontSource {
 public:
  std::string findFace(const std::string& /*familyName*/, bool /*bold*/, bool /*italic*/) override {
    return {};
  }
  std::vector<std::string> families(bool /*japaneseOnly*/) override { return {}; }
};

}  // namespace velmora
