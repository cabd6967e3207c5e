/*
 * Loaders for wave and Ogg Vorbis sounds, and a registry that tries registered loaders in turn.
 * The loaders and the registry shown here return false on success and true on failure, and clear
 * the sound on failure. loadByName first opens the name as given, then tries the name with each
 * loader's extensions appended.
 */
#include "sound/sound_loaders.h"

#include <algorithm>

#include "sound/vorbis.h"
#include "sound/wave.h"

namespace velmora {

namespace {

// Opens the file with a fresh Source. On failure the sound is cleared and true is returned; on
// success the sound takes the source.
template <typename Source>
bool loadWith(std::shared_ptr<ISound>& sound, std::shared_ptr<CFile> file) {
  auto source = std::make_shared<Source>();
  if (source->open(std::move(file))) {
    sound.reset();
    return true;
  }
  sound = std::move(source);
  return false;
}

// The extension of a name: what follows the last "." of its last path element.
std::string extensionOf(const std::string& name) {
  // For "dir.x/file" the dot lies before the slash, so the result is empty; for "a/b.ogg" it is
  // "ogg".
  const std::size_t slash = name.find_last_of("/\\");
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return name.substr(dot + 1);
}

}  // namespace

void CWaveLoader::getExtensions(std::vector<std::string>& extensions) {
  extensions = {"wav", "WAV"};
}

bool CWaveLoader::load(std::shared_ptr<ISound>& sound, std::shared_ptr<CFile> file) {
  return loadWith<CWave>(sound, std::move(file));
}

void CVorbisLoader::getExtensions(std::vector<std::string>& extensions) {
  extensions = {"ogg", "OGG"};
}

bool CVorbisLoader::load(std::shared_ptr<ISound>& sound, std::shared_ptr<CFile> file) {
  return loadWith<CVorbis>(sound, std::move(file));
}

bool CSoundLoaders::registerLoader(std::shared_ptr<ISoundLoader> loader) {
  // A null loader is refused with true; a loader already registered is not added again but still
  // reports success.
  if (!loader) return true;
  if (std::find(m_loaders.begin(), m_loaders.end(), loader) == m_loaders.end())
    m_loaders.push_back(std::move(loader));
  return false;
}

bool CSoundLoaders::load(std::shared_ptr<ISound>& sound, std::shared_ptr<CFile> file) {
  // Loaders are tried in registration order, and the first to succeed ends the search.
  for (const auto& loader : m_loaders)
    if (!loader->load(sound, file)) return false;
  sound.reset();
  return true;
}

bool CSoundLoaders::loadByName(std::shared_ptr<ISound>& sound, const std::string& name) {
  std::vector<std::string> extensions;
  std::shared_ptr<CFile> file = m_files->create();
  // The name as given comes first: loaders listing its extension, then every loader through load.
  if (file && !file->open(name)) {
    const std::string extension = extensionOf(name);
    if (!extension.empty()) {
      for (const auto& loader : m_loaders) {
        // getExtensions replaces the vector's contents, so one vector serves each loader.
        loader->getExtensions(extensions);
        if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end() &&
            !loader->load(sound, file))
          return false;
      }
    }
    if (!load(sound, file)) return false;
  }
  // Each loader's extensions are appended in turn with a fresh file each time; "bgm" is tried as
  // "bgm.wav", "bgm.WAV", and so on.
  for (const auto& loader : m_loaders) {
    loader->getExtensions(extensions);
    for (const std::string& extension : extensions) {
      std::shared_ptr<CFile> candidate = m_files->create();
      if (candidate && !candidate->open(name + "." + extension) && !loader->load(sound, candidate))
        return false;
    }
  }
  sound.reset();
  return true;
}

}  // namespace velmora
