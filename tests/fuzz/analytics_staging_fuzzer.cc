// The analytics client's staging file (records left over by an earlier run) and the wire form of
// a batch. The input is read twice: as a staging file, whose records then go through the client's
// encoding and the collector's decoding, and as a request body the collector decodes.
#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "analytics/batch_sender.h"
#include "analytics/diagnostics.h"
#include "analytics/internal/wire_encoding.h"
#include "analytics/staged_consumer.h"
#include "corvane-services/batch_decoder.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr size_t kMaxRecords = 200;

std::string StagingFile() {
  return fuzz::MachineRoot() + "/staging.dat";
}

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Loads the staging file and saves the queue back; returns what the file then holds.
std::string LoadAndSave() {
  // Nothing is posted: the sender only has to exist.
  event_track::StagedConsumer consumer(
      StagingFile(),
      std::make_unique<event_track::BatchSender>("http://127.0.0.1:9/", event_track::BatchSender::Route{}),
      kMaxRecords);
  consumer.SaveToStagingFile();
  return ReadHostFile(StagingFile());
}

std::deque<std::string> Lines(const std::string& text) {
  std::deque<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    lines.push_back(line);
  return lines;
}

void ReadAsStagingFile(std::string_view input) {
  fuzz::WriteHostFile(StagingFile(), input);
  const std::string saved = LoadAndSave();
  const std::deque<std::string> records = Lines(saved);
  FUZZ_CHECK(records.size() <= kMaxRecords);
  for (const std::string& record : records)
    FUZZ_CHECK(record.size() >= 2 && record.front() == '{' && record.back() == '}');
  // A second run finds exactly the same records.
  FUZZ_CHECK(LoadAndSave() == saved);

  // The client's wire form of these records decodes back to the same batch text.
  const std::string text = event_track::internal::BuildBatchText(records);
  std::string body;
  FUZZ_CHECK(event_track::internal::BuildRequestBody(text, &body));
  std::string decoded;
  FUZZ_CHECK(
      services::UrlDecode(body.substr(body.find('=') + 1, body.rfind('&') - body.find('=') - 1), &decoded));
  std::string compressed;
  FUZZ_CHECK(services::Base64Decode(decoded, &compressed));
  std::string batch;
  std::string error;
  FUZZ_CHECK(services::Gunzip(compressed, &batch, &error));
  FUZZ_CHECK(batch == text);
  Json::Value parsed;
  services::DecodeBatch(body, &parsed, &error);
}

void ReadAsRequestBody(std::string_view input) {
  Json::Value records;
  std::string error;
  if (!services::DecodeBatch(std::string(input), &records, &error))
    FUZZ_CHECK(!error.empty());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MachineRoot();
  event_track::SetDiagnosticSink([](std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::AsText(data, size);
  ReadAsStagingFile(input);
  ReadAsRequestBody(input);
  return 0;
}
