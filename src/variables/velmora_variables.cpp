/*
 * Adds scope-aware writes, a stack of local frames and serialization on top of the computing
 * store. Reads resolve through find, which looks in the back frame and then in the store's own
 * map. Writes skip unchanged values and set globalDirty for changed "g." names. save writes the
 * quote characters, the game-scope variables as texts and every frame. load reverses this,
 * building each frame as a flagged local frame so that it never reads frames of its own. saveScope
 * and loadScope move one prefix's variables as a text map.
 */
#include "variables/velmora_variables.h"

#include <algorithm>
#include <vector>

namespace velmora {
namespace {

// Only the first two characters are compared, so "g." matches "g.x" and "g." itself but not "g".
bool beginsWith(const std::string& name, const char* prefix) {
  return name.size() >= 2 && name[0] == prefix[0] && name[1] == prefix[1];
}

}  // namespace

EVariableScope scopeOf(const std::string& name) {
  if (beginsWith(name, CVelmoraVariables::kSystemPrefix)) return EVariableScope::System;
  if (beginsWith(name, CVelmoraVariables::kGlobalPrefix)) return EVariableScope::Global;
  if (beginsWith(name, CVelmoraVariables::kTemporaryPrefix)) return EVariableScope::Temporary;
  return EVariableScope::Game;
}

// Only the back frame is searched, so a name held by an earlier frame is invisible while a later
// frame is pushed.
CVariant* CVelmoraVariables::find(const std::string& name) {
  if (!m_localFrames.empty()) {
    if (CVariant* local = m_localFrames.back()->findOwn(name)) return local;
  }
  return findOwn(name);
}

// The base getInt calls the virtual find, so this read is frame-aware.
std::int32_t CVelmoraVariables::getInt(const std::string& name) {
  return CVariables::getInt(name);
}

std::string CVelmoraVariables::getString(const std::string& name) {
  return CVariables::getString(name);
}

bool CVelmoraVariables::setInt(const std::string& name, std::int32_t number) {
  const CVariant* existing = findOwn(name);
  // The comparison uses the own map only, so a local-frame value with the same name neither hides
  // nor short-circuits the write. equalsInt requires a numeric value: the text "7" equals 7, but
  // "abc" never equals 0, so it is overwritten.
  if (existing != nullptr && existing->equalsInt(number)) return false;
  if (scopeOf(name) == EVariableScope::Global) m_globalDirty = true;
  return CVariables::setInt(name, number);
}

bool CVelmoraVariables::setString(const std::string& name, const std::string& text) {
  const CVariant* existing = findOwn(name);
  // Text is compared exactly. Setting the integer 5 to "5" changes nothing and it stays an
  // integer, while "05" is written.
  if (existing != nullptr && existing->text() == text) return false;
  if (scopeOf(name) == EVariableScope::Global) m_globalDirty = true;
  return CVariables::setString(name, text);
}

CVelmoraVariables& CVelmoraVariables::pushLocalFrame() {
  auto frame = std::make_unique<CVelmoraVariables>();
  frame->m_isLocalFrame = true;
  frame->setCharacterEncoding(characterEncoding());
  m_localFrames.push_back(std::move(frame));
  return *m_localFrames.back();
}

void CVelmoraVariables::popLocalFrame() {
  if (!m_localFrames.empty()) m_localFrames.pop_back();
}

CVelmoraVariables* CVelmoraVariables::currentLocalFrame() {
  return m_localFrames.empty() ? nullptr : m_localFrames.back().get();
}

void CVelmoraVariables::copyAllAsText(std::map<std::string, std::string>& target) const {
  for (const auto& [name, value] : m_variables) target[name] = value.text();
}

void CVelmoraVariables::save(CSerializer& serializer) const {
  serializer.write(kFieldQuoteCharacters, quoteCharacters());

  std::map<std::string, std::string> game;
  for (const auto& [name, value] : m_variables) {
    if (scopeOf(name) == EVariableScope::Game) game.emplace(name, value.text());
  }
  serializer.write(kFieldGameVariables, game);

  serializer.write(kFieldLocalFrames, static_cast<std::uint32_t>(m_localFrames.size()));
  // Each frame saves itself the same way, with a frame count of 0, since frames hold no frames.
  for (const auto& frame : m_localFrames) serializer.put(*frame);
}

void CVelmoraVariables::load(CSerializer& serializer) {
  if (serializer.hasField(kFieldQuoteCharacters)) {
    std::set<std::uint8_t> quotes;
    serializer.read(kFieldQuoteCharacters, quotes);
    replaceQuoteCharacters(quotes);
  }

  if (serializer.hasField(kFieldGameVariables)) {
    // A damaged map still restores the entries that decoded.
    std::map<std::string, std::string> game;
    serializer.read(kFieldGameVariables, game);
    // The whole own map is cleared, including "s.", "g." and "t." names. The game variables return
    // as texts, and because they are game scope, setString does not touch globalDirty.
    m_variables.clear();
    for (const auto& [name, text] : game) setString(name, text);
  }

  // Frames never hold frames of their own, so a crafted file cannot nest them without bound.
  std::uint32_t count = 0;
  // A frame skips the count entirely. For the store, existing frames are dropped only when the
  // count field reads.
  if (!m_isLocalFrame && serializer.read(kFieldLocalFrames, count)) {
    m_localFrames.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
      auto frame = std::make_unique<CVelmoraVariables>();
      frame->m_isLocalFrame = true;
      frame->setCharacterEncoding(characterEncoding());
      // A count larger than the data ends at the first frame that is missing.
      if (!serializer.get(static_cast<ISerializable&>(*frame))) break;
      m_localFrames.push_back(std::move(frame));
    }
  }
}

void CVelmoraVariables::saveScope(CSerializer& serializer, std::uint32_t id,
                                  const std::string& prefix) const {
  // The names are sorted once and the map is filled in order (each insert at its end), which
  // is much cheaper for large stores than inserting in the hash map's order.
  std::vector<const Map::value_type*> entries;
  for (const auto& entry : m_variables) {
    // An empty prefix matches every name.
    if (entry.first.compare(0, prefix.size(), prefix) == 0) entries.push_back(&entry);
  }
  std::sort(entries.begin(), entries.end(),
            [](const Map::value_type* a, const Map::value_type* b) { return a->first < b->first; });
  std::map<std::string, std::string> scope;
  for (const Map::value_type* entry : entries)
    scope.emplace_hint(scope.end(), entry->first, entry->second.text());
  serializer.write(id, scope);
}

bool CVelmoraVariables::loadScope(CSerializer& serializer, std::uint32_t id) {
  if (!serializer.hasField(id)) return false;
  std::map<std::string, std::string> scope;
  serializer.read(id, scope);
  loadTexts(scope);
  return true;
}

void CVelmoraVariables::loadTexts(const std::map<std::string, std::string>& texts) {
  // The flag is saved and restored, so a global set here leaves it as it was.
  const bool dirty = m_globalDirty;
  for (const auto& [name, text] : texts) setString(name, text);
  m_globalDirty = dirty;
}

}  // namespace velmora
