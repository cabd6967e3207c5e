/*
 * Walks the session's frame-ordered actions with one cursor, m_next, that only moves forward,
 * which is why frames must be begun in ascending order. beginFrame releases last frame's keys,
 * applies input actions through CSessionInput, writes vars and text dumps at once and queues shot
 * paths in m_shots. endFrame later writes those queued shots from the CFrameKeeper and empties the
 * list.
 */
#include "app/session/session_player.h"

#include <cstdio>
#include <utility>

#include "app/session/frame_keeper.h"
#include "app/session/run_options.h"
#include "app/session/session_input.h"
#include "app/session/vars_dump.h"

namespace velmora {

CSessionPlayer::CSessionPlayer(SSession session, std::string startDirectory)
    : m_session(std::move(session)), m_startDirectory(std::move(startDirectory)) {}

bool CSessionPlayer::beginFrame(std::uint32_t frame, CSessionInput& source, CInput& input,
                                const CVelmoraVariables& variables) {
  source.beginFrame();
  m_shots.clear();
  m_movedCursor = false;
  const std::vector<SSessionAction>& actions = m_session.actions;
  // Actions of frames already passed (a run that started late) are dropped, not replayed.
  while (m_next < actions.size() && actions[m_next].frame < frame) ++m_next;
  // The loop stops at the first action of a later frame, leaving m_next there for the next call.
  // On quit the return skips ++m_next, so another call for the same frame meets the quit again.
  for (; m_next < actions.size() && actions[m_next].frame == frame; ++m_next) {
    const SSessionAction& action = actions[m_next];
    switch (action.action) {
      case ESessionAction::Quit:
        return true;
      case ESessionAction::Vars: {
        // Written before the update, so it shows the state the previous frame left.
        const std::string path = resolveAgainst(m_startDirectory, action.path);
        if (writeVariablesDump(path, variables)) {
          std::fprintf(stderr, "velmora: frame %u: cannot write the variables to %s\n", frame,
                       path.c_str());
        }
        break;
      }
      case ESessionAction::Text: {
        const std::string path = resolveAgainst(m_startDirectory, action.path);
        // With no dump function set, the file is still created or emptied.
        if (writeTextFile(path, m_textDump ? m_textDump() : std::string())) {
          std::fprintf(stderr, "velmora: frame %u: cannot write the message layers to %s\n", frame,
                       path.c_str());
        }
        break;
      }
      case ESessionAction::Shot:
        m_shots.push_back(resolveAgainst(m_startDirectory, action.path));
        break;
      case ESessionAction::Move:
      case ESessionAction::Click:
        // Only move and click set the flag; down, up, key and wheel take the default branch.
        m_movedCursor = true;
        source.apply(action, input);
        break;
      default:
        source.apply(action, input);
        break;
    }
  }
  return false;
}

void CSessionPlayer::endFrame(std::uint32_t frame, CFrameKeeper& window) {
  for (const std::string& path : m_shots) {
    std::string error;
    if (window.writePng(path, error)) {
      std::fprintf(stderr, "velmora: frame %u: cannot save %s: %s\n", frame, path.c_str(),
                   error.c_str());
    }
  }
  m_shots.clear();
}

bool CSessionPlayer::hasShots() const {
  for (const SSessionAction& action : m_session.actions) {
    if (action.action == ESessionAction::Shot) return true;
  }
  return false;
}

}  // namespace velmora
