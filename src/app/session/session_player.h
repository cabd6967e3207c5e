// CSessionPlayer: plays a session file's actions frame by frame. Both runs that read a session,
// the headless one and the window's, go through it, so an action means the same in each: input
// actions, `vars` and `text` take effect at the start of their frame, before its update; `shot`
// saves the frame's picture after it is drawn; `quit` ends the run before the rest of its frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/session/session_file.h"

namespace velmora {

class CSessionInput;
class CFrameKeeper;
class CInput;
class CVelmoraVariables;

class CSessionPlayer {
 public:
  // Relative paths of the session are taken relative to `startDirectory`.
  CSessionPlayer(SSession session, std::string startDirectory);

  // Starts frame `frame`: the keys of the previous frame's `click` and `key` go up, then the
  // frame's actions are applied in file order. True when the session says `quit`; the actions
  // after it are not applied. Frames must be started in ascending order.
  bool beginFrame(std::uint32_t frame, CSessionInput& source, CInput& input,
                  const CVelmoraVariables& variables);
  // What a `text` action writes: the laid-out text of every message layer. Without one set, a
  // `text` action writes an empty file (a run without message layers).
  void setTextDump(std::function<std::string()> dump) { m_textDump = std::move(dump); }

  // Whether the frame just begun moved the cursor (`move` or `click`).
  bool movedCursor() const { return m_movedCursor; }
  // Saves the `shot` actions of the frame just drawn from the presenter's last frame; failures
  // are reported on standard error.
  void endFrame(std::uint32_t frame, CFrameKeeper& window);
  // Whether any action of the session is a `shot`, so the presenter must keep its frames.
  bool hasShots() const;

 private:
  SSession m_session;
  std::string m_startDirectory;
  std::size_t m_next = 0;
  std::vector<std::string> m_shots;
  bool m_movedCursor = false;
  std::function<std::string()> m_textDump;
};

}  // namespace velmora
