// CTagTable: every tag the engine knows, one declared entry per name: the handler, the
// parameters the tag cannot run without and the family that declared it. Names are byte strings
// compared exactly; several names may share one handler, which then reads the block's name to
// know which tag it serves.
//
// How to add a tag
//
//  1. Write the handler as a named function in the family file of the subsystem that owns the
//     tag (`src/engine/flow_tags.cpp`, `src/display/layer_tags.cpp`, ...; a new subsystem gets
//     its own `src/<subsystem>/<subsystem>_tags.cpp`). Engine families take
//     (CVelmora&, const CScriptBlock&, bool replay); a subsystem above the engine binds its host
//     object once with a small helper, as display does with `onHost` in display/display_tags.h.
//     Keep a family file to one purpose and under about 300 lines; split it when it grows.
//  2. Read parameters only through tags/tag_parameters.h (text, decimal integer, "on unless 0"
//     with the default the tag's rule gives, hexadecimal colour, percent as 16.16, comma
//     lists). Report problems through the engine: `logTagError` for "%s(%d): [%s] text"
//     (optionally quoting parameters, as in [lyc file="a.png"]) and `logBlockMessage` for
//     "%s(%d): text"; `badParameterText` gives the text for a parameter with a bad value.
//  3. Add one line to the family's declaration list (its `add...Tags` function, which names the
//     family as the owner: its file's path below src without ".cpp"):
//     {"name", handler} or {"name", handler, {"required", "parameters"}}. Declare required
//     parameters only when the tag refuses to run without them: the dispatcher then skips the
//     tag with "%s(%d): [%s] <names joined by 、>パラメータが必要です。" before the handler runs,
//     so the handler itself never checks them.
//  4. A new family's `add...Tags(CTagTable&)` is called where its subsystem registers its tags:
//     the engine's constructor for the engine families, the subsystem's host for the others.
//     `add` refuses a name that is already declared; the registration asserts that none is.
//  5. Add the tag's line (name, owner, required parameters) to the golden list in
//     tests/app/tag_list_test.cpp.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "script/script_block.h"

namespace velmora {

class CVelmora;

// A tag handler receives the block with its "$" parameters already expanded and the replay
// flag (true when a load replays a recorded tag or a replayed `tag` forwards one). It returns
// nothing: problems are reported through the engine's message output.
using TagHandler = std::function<void(CVelmora& engine, const CScriptBlock& block, bool replay)>;

// One tag as its family declares it; the family's name is given once for the whole list.
struct STagDeclaration {
  STagDeclaration(std::string name, TagHandler handler, std::vector<std::string> required = {})
      : name(std::move(name)), handler(std::move(handler)), required(std::move(required)) {}

  std::string name;
  TagHandler handler;
  // The parameters without which the tag does not run, in the order the message names them.
  std::vector<std::string> required;
};

// One registered tag.
struct STagEntry {
  std::string name;
  TagHandler handler;
  std::vector<std::string> required;
  // The family that declared the tag: the path of its family file below src, without ".cpp"
  // ("engine/flow_tags"), so a listing says where each tag's code lives.
  std::string owner;
};

class CTagTable {
 public:
  // Adds the entry. True, and the table unchanged, when the name is already declared.
  [[nodiscard]] bool add(STagEntry entry);
  // Adds every declaration under `owner`. True when any name was already declared; the
  // others are added all the same.
  [[nodiscard]] bool add(const std::string& owner, const std::vector<STagDeclaration>& family);

  // The entry of `name`, or null when the table does not know the name.
  const STagEntry* find(const std::string& name) const;
  bool contains(const std::string& name) const { return find(name) != nullptr; }
  std::size_t size() const { return m_entries.size(); }
  // Every entry in byte order of the names.
  const std::map<std::string, STagEntry>& entries() const { return m_entries; }

 private:
  std::map<std::string, STagEntry> m_entries;
};

// True when `block` has every parameter `entry` requires.
bool hasRequiredParameters(const STagEntry& entry, const CScriptBlock& block);

}  // namespace velmora
