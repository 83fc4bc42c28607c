// Throw-away certificates for HTTPS tests, made with the openssl tool: a test CA, an unrelated CA
// and a server certificate for one host name signed by the first.
#ifndef TESTS_SUPPORT_TEST_CERTIFICATES_H_
#define TESTS_SUPPORT_TEST_CERTIFICATES_H_

#include <string>

namespace test_support {

// Writes ca.pem (the CA), other.pem (another CA), server.pem and server.key (for `host`, signed
// by ca.pem) into `folder`. False, with a test failure naming the command, when one fails.
bool MakeCertificates(const std::string& folder, const std::string& host);

}  // namespace test_support

#endif  // TESTS_SUPPORT_TEST_CERTIFICATES_H_
