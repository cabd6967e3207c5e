// CPsdLoader: the merged composite image of an 8-bit RGB Photoshop document. Layers are not
// read; the composite is what Photoshop stores for readers that do not understand them.
#pragma once

#include <string>
#include <vector>

#include "graphics/image_loaders.h"

namespace velmora {

class CPsdLoader : public IImageLoader {
 public:
  void getExtensions(std::vector<std::string>& list) const override;
  bool load(ISurface* surface, CFile& file) override;

  // On by default: semi-transparent pixels are un-blended from the white matte Photoshop stores
  // the composite over.
  void setRemoveMatte(bool on) { m_removeMatte = on; }
  bool getRemoveMatte() const { return m_removeMatte; }

 private:
  bool m_removeMatte = true;
};

}  // namespace velmora
