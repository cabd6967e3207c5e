// CPosixHostServices: the host services on a POSIX system — posix_spawnp, standard output and
// error, and dlopen.
#pragma once

#include <vector>

#include "platform/host_services.h"

namespace velmora {

class CPosixHostServices : public IHostServices {
 public:
  CPosixHostServices() = default;
  CPosixHostServices(const CPosixHostServices&) = delete;
  CPosixHostServices& operator=(const CPosixHostServices&) = delete;

  [[nodiscard]] bool spawnProcess(const std::vector<std::string>& arguments) override;
  void writeConsole(const std::string& utf8Text) override;
  void writeError(const std::string& utf8Text) override;
  std::unique_ptr<INativeLibrary> loadLibrary(const std::string& path) override;

 private:
  // Children are reaped without waiting when the next one starts, so starting a program never
  // blocks the frame and finished children do not linger as zombies.
  void reapFinishedChildren();
  std::vector<int> m_startedChildren;
};

}  // namespace velmora
