// The sound loaders: one per file format, and the registry that finds a sound's file by name
// (with or without extension) and the loader that can read it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "files/file.h"
#include "sound/sound_source.h"

namespace velmora {

class ISoundLoader {
 public:
  virtual ~ISoundLoader() = default;
  // Replaces `extensions` with the extensions this loader reads, in the order names are tried.
  virtual void getExtensions(std::vector<std::string>& extensions) = 0;
  // False on success, with the opened source in `sound`; on failure `sound` is left empty.
  [[nodiscard]] virtual bool load(std::shared_ptr<ISound>& sound, std::shared_ptr<CFile> file) = 0;
};

class CWaveLoader final : public ISoundLoader {
 public:
  void getExtensions(std::vector<std::string>& extensions) override;
  [[nodiscard]] bool load(std::shared_ptr<ISound>& sound, std::shared_ptr<CFile> file) override;
};

class CVorbisLoader final : public ISoundLoader {
 public:
  void getExtensions(std::vector<std::string>& extensions) override;
  [[nodiscard]] bool load(std::shared_ptr<ISound>& sound, std::shared_ptr<CFile> file) override;
};

class CSoundLoaders final : public ISoundLoader {
 public:
  explicit CSoundLoaders(std::shared_ptr<CFileFactory> files) : m_files(std::move(files)) {}

  // Appends the loader unless that very object is registered already; false on success.
  bool registerLoader(std::shared_ptr<ISoundLoader> loader);
  // The registry itself names no extension.
  void getExtensions(std::vector<std::string>& extensions) override { extensions.clear(); }
  // The first registered loader that reads the file wins.
  [[nodiscard]] bool load(std::shared_ptr<ISound>& sound, std::shared_ptr<CFile> file) override;
  // The file named exactly `name` first (loaders of its extension before all loaders), then
  // `name` + "." + each extension of each loader in registration order.
  [[nodiscard]] bool loadByName(std::shared_ptr<ISound>& sound, const std::string& name);

 private:
  std::shared_ptr<CFileFactory> m_files;
  std::vector<std::shared_ptr<ISoundLoader>> m_loaders;
};

}  // namespace velmora
