// Every tag a game can use, with the family that declares it and the parameters it requires, as
// the shell assembles the engine and its subsystems. Adding a tag means one declared entry in
// its family and one line here.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "display/layer_test_support.h"
#include "display/renderer_host.h"
#include "engine/engine_fixture.h"
#include "lua/lua_bridge.h"
#include "net/velmora_http.h"
#include "sound/sound_mixer.h"
#include "sound/sound_system.h"
#include "text/text_host.h"
#include "video/video.h"

namespace velmora {
namespace {

// One line per tag in byte order of the names: name, owner, then the required parameters.
// Bytes below 0x20 are written as \xHH.
constexpr const char* kTagList = R"(\x0Bgoto engine/flow_tags
/chgmsg text/text_tags
/font text/text_tags
/link text/text_tags
/ruby text/text_tags
/tweenset display/tween_tags
/voice sound/sound_tags
@ engine/run_mode_tags
alreadyread engine/run_mode_tags
anime display/animation_tags
animedel display/layer_tags
automode engine/run_mode_tags
autosave engine/save_tags
call engine/flow_tags
calllua lua/lua_tags
callnative engine/engine_tags
caption engine/window_tags
chgmsg text/text_tags
debug engine/engine_tags
debugprint engine/engine_tags
debugreload engine/flow_tags
delonautomodein engine/handler_tags
delonautomodeout engine/handler_tags
delonbacklogin engine/handler_tags
delonbacklogout engine/handler_tags
delonclick display/layer_event_tags
deloncommandskipin engine/handler_tags
deloncommandskipout engine/handler_tags
deloncontrolskipin engine/handler_tags
deloncontrolskipout engine/handler_tags
delondirchg engine/handler_tags
delondrag display/layer_event_tags
delondragin display/layer_event_tags
delondragout display/layer_event_tags
delonhidein engine/handler_tags
delonhideout engine/handler_tags
delonpush engine/handler_tags
delonrollout display/layer_event_tags
delonrollover display/layer_event_tags
delonsoundfinish engine/handler_tags
delonwindowbutton engine/handler_tags
elseif engine/flow_tags
exec engine/run_mode_tags
exit engine/flow_tags
file engine/file_tags
flip display/transition_tags
font text/text_tags
fontdefault text/text_tags
fontinit text/text_tags
glyph text/text_tags
hide engine/run_mode_tags
httpget net/net_tags
httppost net/net_tags
if engine/flow_tags
indent text/text_tags
jump engine/flow_tags
keyconfig engine/window_tags role
link text/text_tags
linkdisable text/text_tags
linkenable text/text_tags
linkreset text/text_tags
load engine/save_tags file
loop engine/flow_tags
lua engine/flow_tags
lyc display/layer_tags
lydel display/layer_tags
lydrag display/layer_event_tags
lyedit display/layer_event_tags
lyevent display/layer_event_tags
lyprop display/layer_tags
lytween display/tween_tags
lytweendel display/tween_tags
macroadd engine/flow_tags
macrodel engine/flow_tags
mouse engine/window_tags left top
openbrowser engine/window_tags
print text/text_tags
prohibit text/text_tags
rclick engine/run_mode_tags
reset engine/save_tags
return engine/flow_tags
rp text/text_tags
rt text/text_tags
ruby text/text_tags
save engine/save_tags
savess display/transition_tags
scein text/text_tags
sceout text/text_tags
scetween text/text_tags
sefade sound/sound_tags
sefadein sound/sound_tags
sefadeout sound/sound_tags
sepan sound/sound_tags
seplay sound/sound_tags
sestop sound/sound_tags
setonautomodein engine/handler_tags
setonautomodeout engine/handler_tags
setonbacklogin engine/handler_tags
setonbacklogout engine/handler_tags
setonclick display/layer_event_tags
setoncommandskipin engine/handler_tags
setoncommandskipout engine/handler_tags
setoncontrolskipin engine/handler_tags
setoncontrolskipout engine/handler_tags
setondirchg engine/handler_tags
setondrag display/layer_event_tags
setondragin display/layer_event_tags
setondragout display/layer_event_tags
setonhidein engine/handler_tags
setonhideout engine/handler_tags
setonpush engine/handler_tags
setonrollout display/layer_event_tags
setonrollover display/layer_event_tags
setonsoundfinish engine/handler_tags
setonwindowbutton engine/handler_tags
sfade sound/sound_tags
sfadein sound/sound_tags
sfadeout sound/sound_tags
skip engine/run_mode_tags
span sound/sound_tags
splay sound/sound_tags
sstop sound/sound_tags
statusbar engine/window_tags
stop engine/flow_tags
sxfade sound/sound_tags
tag engine/flow_tags
takess display/transition_tags
trans display/transition_tags
trophy engine/engine_tags
tweenset display/tween_tags
var engine/var_tags
vibrate engine/engine_tags
video video/video_tags
voice sound/sound_tags
wait engine/run_mode_tags
)";

// Renders the table in kTagList's format: the name, a space, the owner, then each required key
// after a space, with a newline after every entry including the last. Entries are written in the
// order entries() yields them, so the comparison also checks that this order is the byte order of
// the names.
std::string listTags(const CTagTable& tags) {
  std::string list;
  for (const auto& [name, entry] : tags.entries()) {
    for (char c : name) {
      // The cast stops bytes of 0x80 and above from reading as negative where char is signed;
      // without it, those bytes would be escaped too.
      if (static_cast<unsigned char>(c) < 0x20) {
        char escaped[8];
        // A byte such as 0x0B becomes the four characters \x0B, which fit with the terminator in
        // the 8-byte buffer. kTagList is a raw string, so its \x0B is those same four characters.
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
        list += escaped;
      } else {
        list += c;
      }
    }
    list += ' ';
    list += entry.owner;
    // For mouse this gives "mouse engine/window_tags left top"; a tag with no required keys ends
    // right after its owner.
    for (const std::string& key : entry.required) list += ' ' + key;
    list += '\n';
  }
  return list;
}

using TagList = EngineTest;

// The engine is created first, and each subsystem is then built against it before the listing.
// This lets the tags of the display, text, sound, Lua, HTTP and video families appear, and all of
// these objects stay alive until the comparison.
TEST_F(TagList, EveryTagIsDeclaredOnceByItsFamily) {
  testing::CMemoryWindow window(16, 8);
  engine = std::make_unique<CVelmora>(input, &host);
  CRendererHost display(*engine, &window);
  CTextHost text(*engine, display, nullptr);
  CSoundMixer mixer;
  CSoundSystem sound(*engine, mixer);
  CLua lua(*engine);
  CVelmoraHttp http(*engine);
  CVideo video(*engine, display);
  // A single string comparison shows every difference at once: a missing, extra, reordered or
  // re-owned tag, or a changed parameter list.
  EXPECT_EQ(listTags(engine->tags()), kTagList);
}

}  // namespace
}  // namespace velmora
