// A certificate authority made for one test run with the openssl command, and server
// certificates it signs: one for localhost and 127.0.0.1, one for another name.
#pragma once

#include <string>

namespace velmora::testing {

struct STestCertificates {
  std::string authority;  // the CA certificate, for SSL_CERT_FILE
  std::string localCertificate;
  std::string localKey;
  std::string otherCertificate;  // names only "other.example"
  std::string otherKey;
};

// Creates the files under `directory`; false when the openssl command failed.
bool makeTestCertificates(const std::string& directory, STestCertificates& out);

}  // namespace velmora::testing
