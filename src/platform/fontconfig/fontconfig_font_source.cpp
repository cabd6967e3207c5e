#include "platform/fontconfig/fontconfig_font_source.h"

#include <fontconfig/fontconfig.h>
#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace velmora {

namespace {

const std::vector<std::string> kGothic = {"IPAGothic", "IPAexGothic", "Noto Sans CJK JP",
                                          "VL Gothic", "TakaoGothic", "sans-serif"};
const std::vector<std::string> kProportionalGothic = {
    "IPAPGothic", "IPAexGothic",  "IPAGothic", "Noto Sans CJK JP",
    "VL PGothic", "TakaoPGothic", "sans-serif"};
const std::vector<std::string> kMincho = {"IPAMincho", "IPAexMincho", "Noto Serif CJK JP",
                                          "TakaoMincho", "serif"};
const std::vector<std::string> kProportionalMincho = {
    "IPAPMincho", "IPAexMincho", "IPAMincho", "Noto Serif CJK JP", "TakaoPMincho", "serif"};

struct SWindowsFace {
  const char* name;  // spaces removed, ASCII letters in lower case
  const std::vector<std::string>* substitutes;
};

// Entries are compared against foldName's output, so each must already be folded: no spaces,
// lower-case ASCII, and full-width letters in their lower-case forms.
const SWindowsFace kWindowsFaces[] = {
    {"ｍｓゴシック", &kGothic},
    {"msgothic", &kGothic},
    {"ｍｓｐゴシック", &kProportionalGothic},
    {"mspgothic", &kProportionalGothic},
    {"ｍｓｕｉgothic", &kProportionalGothic},
    {"msuigothic", &kProportionalGothic},
    {"ｍｓ明朝", &kMincho},
    {"msmincho", &kMincho},
    {"ｍｓｐ明朝", &kProportionalMincho},
    {"mspmincho", &kProportionalMincho},
    {"メイリオ", &kProportionalGothic},
    {"meiryo", &kProportionalGothic},
    {"meiryoui", &kProportionalGothic},
    {"游ゴシック", &kProportionalGothic},
    {"yugothic", &kProportionalGothic},
    {"yugothicui", &kProportionalGothic},
    {"游明朝", &kProportionalMincho},
    {"yumincho", &kProportionalMincho},
};

// Lower-cases ASCII and full-width Latin capitals (Ｍ → ｍ) and drops ASCII and ideographic
// spaces, so "ＭＳ ゴシック", "ＭＳゴシック" and "MS gothic" each find their entry.
std::string foldName(const std::string& name) {
  std::string folded;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte == ' ') continue;
    if (byte < 0x80) {
      folded.push_back(static_cast<char>(std::tolower(byte)));
      continue;
    }
    // U+3000 ideographic space: E3 80 80. U+FF21..FF3A full-width A..Z: EF BC A1..BA, whose
    // lower-case forms U+FF41..FF5A are EF BD 81..9A.
    if (i + 2 < name.size() && byte == 0xE3 && name[i + 1] == '\x80' && name[i + 2] == '\x80') {
      i += 2;
      continue;
    }
    if (i + 2 < name.size() && byte == 0xEF && name[i + 1] == '\xBC') {
      const auto last = static_cast<unsigned char>(name[i + 2]);
      if (last >= 0xA1 && last <= 0xBA) {
        folded += "\xEF\xBD";
        // Keeps the letter's offset within the block: Ｍ is EF BC AD, offset 12 from A1, and
        // becomes EF BD 8D.
        folded.push_back(static_cast<char>(last - 0xA1 + 0x81));
        i += 2;
        continue;
      }
    }
    // Kana, kanji and any other non-ASCII bytes pass through unchanged.
    folded.push_back(static_cast<char>(byte));
  }
  return folded;
}

// A structural check: the lead byte gives a length of 1 to 4, and every following byte must be
// 10xxxxxx; leads C0 and C1 are refused. A name starting with byte 0x82 fails at once, since 0x82
// matches no lead pattern.
bool isValidUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80             ? 1
                         : (lead & 0xE0) == 0xC0 ? 2
                         : (lead & 0xF0) == 0xE0 ? 3
                         : (lead & 0xF8) == 0xF0 ? 4
                                                 : 0;
    if (length == 0 || (length == 2 && lead < 0xC2) || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

const FcChar8* asFc(const std::string& text) {
  return reinterpret_cast<const FcChar8*>(text.c_str());
}

}  // namespace

// The first entry equal to the folded name wins; "MS Gothic" folds to "msgothic".
std::vector<std::string> substituteFamilies(const std::string& familyName) {
  const std::string folded = foldName(familyNameAsUtf8(familyName));
  for (const SWindowsFace& face : kWindowsFaces) {
    if (folded == face.name) return *face.substitutes;
  }
  return {};
}

std::string familyNameAsUtf8(const std::string& name) {
  if (isValidUtf8(name)) return name;
  iconv_t converter = ::iconv_open("UTF-8", "CP932");
  if (converter == reinterpret_cast<iconv_t>(-1)) return name;
  // One or two CP932 bytes become at most three UTF-8 bytes, so three bytes per input byte leaves
  // room.
  std::string output(name.size() * 3 + 4, '\0');
  char* in = const_cast<char*>(name.data());
  std::size_t inLeft = name.size();
  char* out = output.data();
  std::size_t outLeft = output.size();
  const std::size_t result = ::iconv(converter, &in, &inLeft, &out, &outLeft);
  ::iconv_close(converter);
  // A conversion error or unconverted input keeps the original bytes.
  if (result == static_cast<std::size_t>(-1) || inLeft != 0) return name;
  output.resize(output.size() - outLeft);
  return output;
}

// m_config is null when loading fails; every method then reports nothing found.
CFontconfigFontSource::CFontconfigFontSource() : m_config(FcInitLoadConfigAndFonts()) {}

CFontconfigFontSource::~CFontconfigFontSource() {
  if (m_config) FcConfigDestroy(m_config);
}

std::string CFontconfigFontSource::findFace(const std::string& familyName, bool bold, bool italic) {
  return findFaceFile(familyName, bold, italic).path;
}

SInstalledFace CFontconfigFontSource::findFaceFile(const std::string& familyName, bool bold,
                                                   bool italic) {
  SInstalledFace found;
  if (!m_config) return found;
  const std::string name = familyNameAsUtf8(familyName);
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return found;
  // Invalid UTF-8 would be refused; such a name only gets the best Japanese match.
  if (isValidUtf8(name) && !name.empty()) FcPatternAddString(pattern, FC_FAMILY, asFc(name));
  for (const std::string& substitute : substituteFamilies(name)) {
    FcPatternAddString(pattern, FC_FAMILY, asFc(substitute));
  }
  FcPatternAddString(pattern, FC_LANG, asFc("ja"));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Both substitution steps must run before FcFontMatch; the defaults fill whatever the pattern
  // and the configuration left unset.
  FcConfigSubstitute(m_config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(m_config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return found;
  FcChar8* file = nullptr;
  int index = 0;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    found.path = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
  }
  FcPatternDestroy(match);
  return found;
}

// An empty pattern lists every font, and with japaneseOnly the language narrows it. Fonts come
// back one per face, so the set keeps only each family's first appearance, in fontconfig's order.
std::vector<std::string> CFontconfigFontSource::families(bool japaneseOnly) {
  std::vector<std::string> names;
  if (!m_config) return names;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  if (pattern && japaneseOnly) FcPatternAddString(pattern, FC_LANG, asFc("ja"));
  FcFontSet* fonts = pattern && objects ? FcFontList(m_config, pattern, objects) : nullptr;
  if (fonts) {
    std::set<std::string> seen;
    for (int i = 0; i < fonts->nfont; ++i) {
      FcChar8* family = nullptr;
      if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) continue;
      std::string name = reinterpret_cast<const char*>(family);
      if (seen.insert(name).second) names.push_back(std::move(name));
    }
    FcFontSetDestroy(fonts);
  }
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  return names;
}

}  // namespace velmora
