/*
 * Keeps surfaces by file name in linked maps: m_active with per-surface use counts in m_counts and
 * names in m_reverse for images in use, and m_cache for unused ones, with m_queue ordering cached
 * names by release. m_total counts the bytes of every surface loaded and not yet dropped, whether
 * in use or cached. acquire moves a surface from the cache to active use or loads it, release
 * moves it back or drops it, and evict trims the cache only when acquire must load.
 */
#include "graphics/surface_manager.h"

#include <algorithm>

namespace velmora {

CSurfaceManager::CSurfaceManager(IGraphicsRenderer* renderer, ImageFileLoader loader,
                                 std::int64_t limit)
    : m_renderer(renderer), m_loader(std::move(loader)), m_limit(limit) {}

SurfacePtr CSurfaceManager::acquire(const std::string& fileName) {
  // A name already in use only gains a use, and the same pointer is returned to every caller.
  if (auto active = m_active.find(fileName); active != m_active.end()) {
    ++m_counts[active->second.get()];
    return active->second;
  }
  // Reviving a cached surface leaves m_total unchanged, since its bytes stayed counted while it
  // was cached.
  if (auto cached = m_cache.find(fileName); cached != m_cache.end()) {
    SurfacePtr surface = cached->second;
    m_cache.erase(cached);
    removeFromQueue(fileName);
    m_active[fileName] = surface;
    m_reverse[surface.get()] = fileName;
    m_counts[surface.get()] = 1;
    return surface;
  }
  // The cache is trimmed before a load, so the new surface's bytes are not yet in the total; a
  // failed load records nothing.
  evict();
  if (!m_renderer || !m_loader) return nullptr;
  SurfacePtr surface = m_renderer->createSurface();
  if (!surface || m_loader(*surface, fileName)) return nullptr;
  m_active[fileName] = surface;
  m_reverse[surface.get()] = fileName;
  m_counts[surface.get()] = 1;
  m_total += surface->getByteSize();
  return surface;
}

void CSurfaceManager::release(const SurfacePtr& surface) {
  if (!surface) return;
  auto count = m_counts.find(surface.get());
  if (count == m_counts.end()) return;
  if (--count->second > 0) return;
  m_counts.erase(count);
  auto name = m_reverse.find(surface.get());
  const std::string fileName = name->second;
  m_reverse.erase(name);
  m_active.erase(fileName);
  // Over budget, the last use drops the surface and subtracts its bytes instead of caching it; at
  // or under budget it is cached with its bytes still counted.
  if (m_limit < m_total) {
    m_total -= surface->getByteSize();
  } else {
    m_cache[fileName] = surface;
    m_queue.push_back(fileName);
  }
}

void CSurfaceManager::discard(const std::string& fileName) {
  auto cached = m_cache.find(fileName);
  if (cached == m_cache.end()) return;
  m_total -= cached->second->getByteSize();
  m_cache.erase(cached);
  removeFromQueue(fileName);
}

void CSurfaceManager::clearCache() {
  for (const auto& [name, surface] : m_cache) m_total -= surface->getByteSize();
  m_cache.clear();
  m_queue.clear();
}

std::int32_t CSurfaceManager::getReferenceCount(const SurfacePtr& surface) const {
  auto count = m_counts.find(surface.get());
  return count == m_counts.end() ? 0 : count->second;
}

void CSurfaceManager::evict() {
  // Queue names with no cache entry are skipped rather than counted as evictions.
  while (m_limit < m_total && !m_cache.empty() && !m_queue.empty()) {
    const std::string fileName = m_queue.front();
    m_queue.pop_front();
    auto cached = m_cache.find(fileName);
    if (cached == m_cache.end()) continue;
    m_total -= cached->second->getByteSize();
    m_cache.erase(cached);
  }
}

void CSurfaceManager::removeFromQueue(const std::string& fileName) {
  m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), fileName), m_queue.end());
}

}  // namespace velmora
