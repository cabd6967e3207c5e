/*
 * Splits one drawing call across the caller and a fixed set of worker threads. run() publishes the
 * job under the mutex and bumps a generation counter. Each worker wakes when the counter differs
 * from the one it last handled, runs its part and counts down m_pending. run() does part 0 itself
 * and then waits until that count reaches zero.
 */
#include "graphics/row_workers.h"

#include <algorithm>
#include <cstdlib>

namespace velmora {

CRowWorkers::CRowWorkers(int workers) {
  for (int i = 0; i < workers; ++i) m_threads.emplace_back([this, i] { work(i + 1); });
}

CRowWorkers::~CRowWorkers() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  for (std::thread& thread : m_threads) thread.join();
}

void CRowWorkers::run(Job job, void* context) {
  const int count = parts();
  if (count > 1) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_job = job;
      m_context = context;
      // The caller's own part is not counted; only the workers decrement this.
      m_pending = count - 1;
      ++m_generation;
    }
    m_wake.notify_all();
  }
  job(context, 0, count);
  if (count > 1) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this] { return m_pending == 0; });
    m_job = nullptr;
  }
}

void CRowWorkers::work(int part) {
  // The generation starts at 0 as well, so a new worker waits for the first run() instead of
  // calling a null job.
  std::uint64_t seen = 0;
  for (;;) {
    Job job;
    void* context;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      // Because run() waits for all parts before returning, each worker sees each generation
      // exactly once.
      m_wake.wait(lock, [&] { return m_stopping || m_generation != seen; });
      if (m_stopping) return;
      seen = m_generation;
      job = m_job;
      context = m_context;
    }
    job(context, part, parts());
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (--m_pending == 0) m_done.notify_one();
    }
  }
}

int CRowWorkers::defaultWorkers() {
  const int processors = static_cast<int>(std::thread::hardware_concurrency());
  // Example: 8 processors gives 3 workers. A hardware_concurrency of 0 gives 0 workers. Setting
  // the variable to "2" lowers this to 1; a value below 1 or non-numeric text is ignored.
  int workers = std::clamp(processors - 1, 0, 3);
  if (const char* limit = std::getenv("VELMORA_DRAW_THREADS")) {
    const int threads = std::atoi(limit);
    if (threads >= 1) workers = std::min(workers, threads - 1);
  }
  return workers;
}

}  // namespace velmora
