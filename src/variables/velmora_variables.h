// CVelmoraVariables: the engine's variable store. On top of the evaluator it keeps
//   - scopes, decided by the first characters of a name: "s." system, "g." global, "t."
//     temporary, anything else a game variable (see scopeOf);
//   - a stack of local frames for call and macro parameters, of which only the current (back)
//     frame is consulted by reads, while writes through the store always land in its own map;
//   - globalDirty, set when a "g." variable is created or changed, so the global data file is
//     only written when something changed;
//   - saving and loading of itself (game variables and frames) and of one scope at a time.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "files/serializer.h"
#include "variables/compute.h"

namespace velmora {

enum class EVariableScope { System, Global, Temporary, Game };

// The scope of a variable, by its name's prefix ("s.", "g.", "t.", else game).
EVariableScope scopeOf(const std::string& name);

class CVelmoraVariables : public CCompute, public ISerializable {
 public:
  // Field ids of the saved store.
  static constexpr std::uint32_t kFieldQuoteCharacters = 1;
  static constexpr std::uint32_t kFieldGameVariables = 2;
  static constexpr std::uint32_t kFieldLocalFrames = 3;

  static constexpr const char* kSystemPrefix = "s.";
  static constexpr const char* kGlobalPrefix = "g.";
  static constexpr const char* kTemporaryPrefix = "t.";

  CVelmoraVariables() = default;
  ~CVelmoraVariables() override = default;

  // The current local frame's value when it holds the name, else the store's own.
  CVariant* find(const std::string& name) override;
  std::int32_t getInt(const std::string& name) override;
  std::string getString(const std::string& name) override;
  // Write the store's own map (never a local frame). Writing the value a variable already has
  // changes nothing; otherwise a "g." name sets globalDirty.
  bool setInt(const std::string& name, std::int32_t number) override;
  bool setString(const std::string& name, const std::string& text) override;

  // Enters a call or macro: a new empty frame with this store's character encoding.
  CVelmoraVariables& pushLocalFrame();
  // Leaves it; nothing happens when no frame exists.
  void popLocalFrame();
  // The back frame, or null.
  CVelmoraVariables* currentLocalFrame();
  std::size_t localFrameCount() const { return m_localFrames.size(); }

  bool globalDirty() const { return m_globalDirty; }
  void clearGlobalDirty() { m_globalDirty = false; }

  // Every variable of the store's own map, as text (for the debug server).
  void copyAllAsText(std::map<std::string, std::string>& target) const;

  // The quote characters, the game variables (as texts) and the frame stack.
  void save(CSerializer& serializer) const override;
  // Absent fields leave their member unchanged; restored variables are texts.
  void load(CSerializer& serializer) override;

  // Writes every variable of the own map whose name begins with `prefix` as one text-to-text
  // map field under `id`.
  void saveScope(CSerializer& serializer, std::uint32_t id, const std::string& prefix) const;
  // Reads such a field and stores each entry as text (loadTexts). False when the field is
  // absent.
  bool loadScope(CSerializer& serializer, std::uint32_t id);
  // Stores each entry as text, removing nothing first. The texts come from saveg.dat or
  // system.dat, so they leave globalDirty as it was: what the file holds needs no new write.
  void loadTexts(const std::map<std::string, std::string>& texts);

 private:
  using Frames = std::deque<std::unique_ptr<CVelmoraVariables>>;

  // A frame holds only its own variables; its frame stack stays empty, also when loaded.
  bool m_isLocalFrame = false;
  Frames m_localFrames;
  bool m_globalDirty = false;
};

}  // namespace velmora
