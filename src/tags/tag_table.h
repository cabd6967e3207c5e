// CTagTable: the map from tag name to the function that executes it. Names are byte strings
// compared exactly; several names may share one handler, which then reads the block's name to
// know which tag it serves. Subsystems add their tags through `registerXxxTags(CTagTable&)`
// functions that the engine calls while it builds itself.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "script/script_block.h"

namespace velmora {

class CVelmora;

// A tag handler receives the block with its "$" parameters already expanded and the replay
// flag (true when a load replays a recorded tag or a replayed `tag` forwards one). It returns
// nothing: problems are reported through the engine's message output.
using TagHandler = std::function<void(CVelmora& engine, const CScriptBlock& block, bool replay)>;

class CTagTable {
 public:
  // Adds or replaces the handler of `name`.
  void add(const std::string& name, TagHandler handler);
  // The handler of `name`, or null when the table does not know the name.
  const TagHandler* find(const std::string& name) const;
  bool contains(const std::string& name) const { return find(name) != nullptr; }
  std::size_t size() const { return m_handlers.size(); }

 private:
  std::map<std::string, TagHandler> m_handlers;
};

}  // namespace velmora
