// CRowWorkers: a few threads, started once by the software renderer, that share the rows of one
// drawing call with the thread that makes it. Every part writes its own rows of the target, so
// the picture is the same as one thread's; the call returns when every part is done. The
// engine still draws from one thread: only the rows of a single call run in parallel.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora {

class CRowWorkers {
 public:
  // The work of one part of a call: part is 0..parts - 1.
  using Job = void (*)(void* context, int part, int parts);

  // `workers` threads besides the caller; 0 runs every call on the caller alone.
  explicit CRowWorkers(int workers);
  ~CRowWorkers();
  CRowWorkers(const CRowWorkers&) = delete;
  CRowWorkers& operator=(const CRowWorkers&) = delete;

  // How many parts a call is split into: the workers and the caller.
  int parts() const { return static_cast<int>(m_threads.size()) + 1; }

  // Runs job(context, part, parts()) for every part, part 0 on the calling thread, and returns
  // when all of them have finished.
  void run(Job job, void* context);

  // The workers the software renderer starts on this machine: one fewer than its processors,
  // at most three, or VELMORA_DRAW_THREADS - 1 when that variable gives a smaller number.
  static int defaultWorkers();

 private:
  void work(int part);

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_done;
  Job m_job = nullptr;
  void* m_context = nullptr;
  std::uint64_t m_generation = 0;
  int m_pending = 0;
  bool m_stopping = false;
  std::vector<std::thread> m_threads;
};

}  // namespace velmora
