// Raw bytes through the engine's script parser and preprocessor. The first byte picks the
// character set (Shift_JIS, EUC-JP or UTF-8) and whether line-tag definitions exist; the rest is
// the script text, which need not end with a zero byte. Parsing must never read outside the
// text and must always come to an end.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/ini.h"
#include "script/character_length.h"
#include "script/velmora_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  if (size == 0) return 0;
  static const std::shared_ptr<const CIni> definitions = [] {
    auto ini = std::make_shared<CIni>();
    const std::string text = "[wait]\n0=time\n[move]\n0=x\n1=y\n[if]\n0=estimate\n";
    ini->parse(text.c_str(), text.size());
    return ini;
  }();
  const int charset = data[0] % 3;
  const bool withDefinitions = (data[0] & 4) != 0;
  // An exact-size copy lets the address sanitizer catch a read one byte past the text.
  const std::unique_ptr<char[]> text(new char[size - 1 + (size == 1)]);
  std::copy(data + 1, data + size, text.get());
  CVelmoraParser parser(withDefinitions ? definitions : nullptr);
  parser.setText(text.get(), size - 1, charset);
  parser.parse();
  return 0;
}
