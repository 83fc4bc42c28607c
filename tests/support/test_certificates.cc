/*
 * Makes throw-away certificates by running the openssl tool through the shell, one command after
 * another, and stops at the first command that fails.
 */
#include "support/test_certificates.h"

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

namespace test_support {

bool MakeCertificates(const std::string& folder, const std::string& host) {
  const std::string quiet = " >/dev/null 2>&1";
  // Every key is an EC key on the P-256 curve, written without a passphrase (-nodes) so tests can
  // load it directly.
  const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
  std::vector<std::string> commands = {
      "openssl req -x509" + ec + " -keyout " + folder + "/ca.key -out " + folder +
          "/ca.pem -days 2 -subj '/CN=Corvane Test CA'",
      "openssl req -x509" + ec + " -keyout " + folder + "/other.key -out " + folder +
          "/other.pem -days 2 -subj '/CN=Other Test CA'",
      "openssl req" + ec + " -keyout " + folder + "/server.key -out " + folder +
          "/server.csr -subj '/CN=" + host + "'",
      "printf 'subjectAltName=DNS:" + host + "' > " + folder + "/ext.cnf",
      "openssl x509 -req -in " + folder + "/server.csr -CA " + folder + "/ca.pem -CAkey " + folder +
          "/ca.key -CAcreateserial -out " + folder + "/server.pem -days 2 -extfile " + folder + "/ext.cnf",
  };
  for (const std::string& command : commands) {
    // Output is discarded, so the failure names only the command. Later commands use files written
    // by earlier ones, which is why the loop stops at the first failure.
    if (std::system((command + quiet).c_str()) != 0) {
      ADD_FAILURE() << "failed: " << command;
      return false;
    }
  }
  return true;
}

}  // namespace test_support
