#include "engine/engine_host.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <vector>

extern char** environ;

namespace velmora {

void IEngineHost::writeConsole(const std::string& utf8Line) {
  std::fwrite(utf8Line.data(), 1, utf8Line.size(), stdout);
  std::fflush(stdout);
}

void IEngineHost::reapFinishedChildren() {
  for (auto it = m_startedChildren.begin(); it != m_startedChildren.end();) {
    int status = 0;
    if (::waitpid(*it, &status, WNOHANG) != 0)
      it = m_startedChildren.erase(it);
    else
      ++it;
  }
}

void IEngineHost::openAddress(const std::string& address) {
  reapFinishedChildren();
  // The address is one argument of xdg-open; no shell ever sees it, so nothing in it is
  // interpreted as a command.
  std::string program = "xdg-open";
  std::vector<char*> arguments = {program.data(), const_cast<char*>(address.c_str()), nullptr};
  pid_t child = 0;
  if (::posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments.data(), environ) == 0)
    m_startedChildren.push_back(child);
}

}  // namespace velmora
