// The collector's side of the wire format, for tests that read request bodies themselves.
#ifndef TESTS_ANALYTICS_WIRE_DECODING_H_
#define TESTS_ANALYTICS_WIRE_DECODING_H_

#include <string>

namespace event_track::test {

// Inflates a gzip stream; false when it is not one or is cut short.
bool Gunzip(const std::string& compressed, std::string* out);

// "data_list=<URL-encoded Base64 of gzip>&gzip=1" back to the batch text; false on any fault.
bool DecodeRequestBody(const std::string& body, std::string* batch);

}  // namespace event_track::test

#endif  // TESTS_ANALYTICS_WIRE_DECODING_H_
