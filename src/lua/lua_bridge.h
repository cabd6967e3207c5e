// CLua: the Lua bridge. It owns one Lua 5.1 state for the whole run, with the standard libraries,
// the persistence library (persist/unpersist) and the class "CLua" whose single object is the
// engine as Lua sees it: every call the engine makes into Lua passes that object first, and Lua
// reaches the engine only through its methods (lua_methods.cpp).
//
// The shell builds it after the engine and attaches it as the engine's Lua host before the boot,
// so the Lua sections of the first scripts already run; it registers `calllua` in the engine's
// tag table. It must be detached before it is destroyed.
#pragma once

#include <string>

#include "engine/lua_host_interface.h"
#include "script/script_block.h"

struct lua_State;

namespace velmora {

class CVelmora;

class CLua final : public ILuaHost {
 public:
  explicit CLua(CVelmora& engine);
  ~CLua() override;
  CLua(const CLua&) = delete;
  CLua& operator=(const CLua&) = delete;

  [[nodiscard]] bool runChunk(const std::string& code) override;
  [[nodiscard]] bool callFunction(const std::string& dottedName,
                                  const CScriptParameters& parameters) override;
  [[nodiscard]] bool filterTag(const CScriptBlock& block, bool& skip) override;
  std::string lastError() const override { return m_lastError; }

  void setLastError(std::string text) { m_lastError = std::move(text); }
  CVelmora& engine() { return m_engine; }
  lua_State* state() { return m_state; }

  // Pushes the engine object onto the stack.
  void pushObject();
  // The value given to setTagFilter (kept in the registry).
  void setTagFilter(int index);

  // The persistence library from C++. `persist` writes the value at `valueIndex` with the
  // permanents table at `permanentsIndex` into `data`; `unpersist` pushes the value read from
  // `data` on success (nothing on failure). True on failure, with lastError set. Only data
  // that this state wrote itself is to be unpersisted (see persist.h).
  [[nodiscard]] bool persist(int permanentsIndex, int valueIndex, std::string& data);
  [[nodiscard]] bool unpersist(int permanentsIndex, const std::string& data);

 private:
  // Calls the function below its `arguments` on the stack; true on failure with lastError set.
  bool protectedCall(int arguments, int results);

  CVelmora& m_engine;
  lua_State* m_state = nullptr;
  std::string m_lastError;
  // Registry references of the engine object and of the tag filter.
  int m_objectReference = -1;
  int m_tagFilterReference = -1;
};

}  // namespace velmora
