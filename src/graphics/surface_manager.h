// CSurfaceManager: the image cache. Layers acquire images by file name and release them when
// they go away; an image nobody uses is kept (up to a byte budget) so that showing it again does
// not decode it again. The least recently released image is evicted first; images in use are
// never evicted, so they may push the total above the budget.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "graphics/renderer.h"
#include "graphics/surface.h"

namespace velmora {

// Loads the named image file into a fresh surface (the image loaders' lookup by name); true on
// failure.
using ImageFileLoader = std::function<bool(ISurface& surface, const std::string& fileName)>;

class CSurfaceManager {
 public:
  // `limit` is the cache budget in bytes (the setting SurfaceCacheSize, read once at start).
  CSurfaceManager(IGraphicsRenderer* renderer, ImageFileLoader loader, std::int64_t limit);
  virtual ~CSurfaceManager() = default;

  // The surface of fileName, loaded on first use; null when it cannot be loaded.
  virtual SurfacePtr acquire(const std::string& fileName);
  // Ends one use of a surface acquire returned; a surface the manager does not hold is ignored.
  virtual void release(const SurfacePtr& surface);
  // Forgets a cached (unused) image of that name.
  virtual void discard(const std::string& fileName);
  // Forgets every cached image; images in use stay.
  virtual void clearCache();
  virtual std::int32_t getReferenceCount(const SurfacePtr& surface) const;
  virtual const std::map<std::string, SurfacePtr>& getActive() const { return m_active; }
  virtual const std::map<std::string, SurfacePtr>& getCache() const { return m_cache; }
  // Drops cached images, least recently released first, until the total fits the budget.
  virtual void evict();

  std::int64_t getLimit() const { return m_limit; }
  std::int64_t getTotal() const { return m_total; }
  // The names of cached images, the next one to evict first.
  const std::deque<std::string>& getEvictionQueue() const { return m_queue; }

 private:
  void removeFromQueue(const std::string& fileName);

  IGraphicsRenderer* m_renderer;
  ImageFileLoader m_loader;
  std::int64_t m_limit;
  std::int64_t m_total = 0;
  std::map<std::string, SurfacePtr> m_active;
  std::map<const ISurface*, std::string> m_reverse;
  std::map<const ISurface*, std::int32_t> m_counts;
  std::map<std::string, SurfacePtr> m_cache;
  std::deque<std::string> m_queue;
};

}  // namespace velmora
