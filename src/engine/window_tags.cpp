// The tags that reach the player's window and machine: mouse, caption, statusbar, openbrowser and
// keyconfig.
#include <cctype>
#include <string>

#include "base/number.h"
#include "engine/output_text.h"
#include "engine/tag_families.h"
#include "engine/velmora.h"
#include "engine/velmora_key_config.h"
#include "input/input.h"
#include "tags/tag_parameters.h"
#include "tags/tag_table.h"

namespace velmora {

namespace {

// Only web and mail addresses are handed to the system: any other scheme (file:, a program's
// own scheme) could start something on the player's machine.
bool isOpenableAddress(const std::string& url) {
  std::string lower;
  for (char c : url.substr(0, 8))
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 ||
         lower.rfind("mailto:", 0) == 0;
}

void mouseTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  engine.input().moveCursor(paramInt(block, "left"), paramInt(block, "top"));
}

void captionTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  engine.host().setCaption(toOutputText(paramText(block, "data"), engine.charset()));
}

void statusBarTag(CVelmora&, const CScriptBlock&, bool /*replay*/) {}

void openBrowserTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  const std::string url = paramText(block, "url");
  if (!isOpenableAddress(url)) {
    engine.logTagError(block, "http、https、mailto 以外のアドレスは開けません。");
    return;
  }
  // A headless run opens nothing; the log shows what a window would have opened.
  if (engine.host().headless()) {
    engine.logTagError(block, url.c_str());
    return;
  }
  engine.host().openAddress(url);
}

void keyConfigTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  const std::int32_t role = paramInt(block, "role");
  engine.keyConfig().clearRole(role);
  if (!block.has("keys")) return;
  for (const std::string& key : paramList(block, "keys"))
    if (!key.empty()) engine.keyConfig().addKey(role, decimalValue(key));
}

}  // namespace

bool addWindowTags(CTagTable& tags) {
  const std::vector<STagDeclaration> family = {
      {"mouse", mouseTag, {"left", "top"}},  {"caption", captionTag},
      {"statusbar", statusBarTag},           {"openbrowser", openBrowserTag},
      {"keyconfig", keyConfigTag, {"role"}},
  };
  return tags.add("engine/window_tags", family);
}

}  // namespace velmora
