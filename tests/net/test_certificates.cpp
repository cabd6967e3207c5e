/*
 * Makes a throwaway certificate authority and two server certificates with the openssl command
 * line. The CA is self-signed first, because each signing in makeServer reads ca.pem and ca.key.
 * makeServer writes a key and a signing request for one name, then has the CA sign it with the
 * subjectAltName entries written to an .ext file. The && chains stop at the first command that
 * fails.
 */
#include "net/test_certificates.h"

#include <cstdlib>
#include <fstream>

namespace velmora::testing {

namespace {

bool run(const std::string& command) {
  // Output is discarded; only an exit status of 0 counts as success.
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

bool makeServer(const std::string& dir, const std::string& name, const std::string& names) {
  const std::string base = dir + "/" + name;
  // The .ext file adds the names a client checks the host against and marks the certificate as not
  // being a CA.
  std::ofstream(base + ".ext") << "subjectAltName=" << names << "\n"
                               << "basicConstraints=CA:FALSE\n";
  return run("openssl req -newkey rsa:2048 -nodes -keyout " + base + ".key -subj /CN=" + name +
             " -out " + base + ".csr") &&
         run("openssl x509 -req -in " + base + ".csr -CA " + dir + "/ca.pem -CAkey " + dir +
             "/ca.key -CAcreateserial -days 2 -out " + base + ".pem -extfile " + base + ".ext");
}

}  // namespace

bool makeTestCertificates(const std::string& directory, STestCertificates& out) {
  // The paths are filled in before any command runs, so they are set even when false is returned.
  out.authority = directory + "/ca.pem";
  out.localCertificate = directory + "/local.pem";
  out.localKey = directory + "/local.key";
  out.otherCertificate = directory + "/other.pem";
  out.otherKey = directory + "/other.key";
  return run("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=Velmora-Test-CA "
             "-keyout " +
             directory + "/ca.key -out " + out.authority) &&
         makeServer(directory, "local", "DNS:localhost,IP:127.0.0.1") &&
         makeServer(directory, "other", "DNS:other.example");
}

}  // namespace velmora::testing
