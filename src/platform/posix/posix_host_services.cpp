/*
 * Starts programs through posix_spawnp without a shell, writes text to standard output or error,
 * and opens shared libraries with dlopen. Started children are remembered by process id and
 * reaped, without blocking, at the start of the next spawnProcess call. Each opened library stays
 * loaded while its CDlLibrary lives.
 */
#include "platform/posix/posix_host_services.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>

extern char** environ;

namespace velmora {

namespace {

// Owns one dlopen handle and closes it when destroyed; copying is deleted so that the handle is
// closed only once.
class CDlLibrary : public INativeLibrary {
 public:
  explicit CDlLibrary(void* handle) : m_handle(handle) {}
  ~CDlLibrary() override { ::dlclose(m_handle); }
  CDlLibrary(const CDlLibrary&) = delete;
  CDlLibrary& operator=(const CDlLibrary&) = delete;

  void* symbol(const std::string& name) override { return ::dlsym(m_handle, name.c_str()); }

 private:
  void* m_handle;
};

}  // namespace

void CPosixHostServices::reapFinishedChildren() {
  for (auto it = m_startedChildren.begin(); it != m_startedChildren.end();) {
    int status = 0;
    // Zero means the child is still running; a reaped child or a waitpid error drops the id from
    // the list.
    if (::waitpid(*it, &status, WNOHANG) != 0)
      it = m_startedChildren.erase(it);
    else
      ++it;
  }
}

bool CPosixHostServices::spawnProcess(const std::vector<std::string>& arguments) {
  reapFinishedChildren();
  if (arguments.empty()) return true;
  // Each argument is handed over as it is; no shell ever sees them, so nothing in them is
  // interpreted as a command.
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  // A nonzero result, like empty arguments above, reports failure as true; argv[0] is looked up in
  // PATH when it contains no slash.
  if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return true;
  m_startedChildren.push_back(child);
  return false;
}

void CPosixHostServices::writeConsole(const std::string& utf8Text) {
  std::fwrite(utf8Text.data(), 1, utf8Text.size(), stdout);
  std::fflush(stdout);
}

void CPosixHostServices::writeError(const std::string& utf8Text) {
  std::fwrite(utf8Text.data(), 1, utf8Text.size(), stderr);
  std::fflush(stderr);
}

std::unique_ptr<INativeLibrary> CPosixHostServices::loadLibrary(const std::string& path) {
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  return std::make_unique<CDlLibrary>(handle);
}

}  // namespace velmora
