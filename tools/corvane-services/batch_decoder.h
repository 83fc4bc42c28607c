// Decodes the analytics client's wire body back into its records:
//   "data_list=" + URL-encoded(Base64(gzip("[" records "]"))) + "&gzip=1"
// Each step fails with a specific reason instead of guessing, so a test that breaks the encoding
// learns which layer is wrong.
#ifndef TOOLS_CORVANE_SERVICES_BATCH_DECODER_H_
#define TOOLS_CORVANE_SERVICES_BATCH_DECODER_H_

#include <string>

#include <json/value.h>

namespace services {

// Percent-decoding of one form value ("+" is a blank, as forms encode it). False on a "%" that is
// not followed by two hexadecimal digits.
bool UrlDecode(const std::string& text, std::string* out);

// Standard-alphabet Base64 with "=" fill. False on any other character or a wrong length.
bool Base64Decode(const std::string& text, std::string* out);

// Inflates one gzip stream. False when the data is not a complete gzip stream.
bool Gunzip(const std::string& data, std::string* out, std::string* error);

// The whole body to a JSON array of records. False with `error` naming the failing step.
bool DecodeBatch(const std::string& body, Json::Value* records, std::string* error);

}  // namespace services

#endif  // TOOLS_CORVANE_SERVICES_BATCH_DECODER_H_
