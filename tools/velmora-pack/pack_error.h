// The one error type of velmora-pack: a message for the user, printed by main before it exits
// with status 1. Everything the tool cannot do (a missing folder, an unreadable file, a name
// that does not fit the format) is reported this way.
#pragma once

#include <stdexcept>
#include <string>

namespace velmora::pack {

class PackError : public std::runtime_error {
 public:
  explicit PackError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace velmora::pack
