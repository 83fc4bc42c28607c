// The download-information service: the request address and the reading of its JSON answer.
//
//   std::string address = net::BuildInfoAddress(prefix, "en", "1.0.0.0000", "lan_en");
//   net::DownloadInfoAnswer answer = net::ParseDownloadInfoAnswer(body);
//   if (answer.outcome == net::InfoOutcome::kOk && answer.has_file_info) ...
//
// Pure functions; any thread. A member of an unexpected type is read the way the JSON library
// converts on demand (missing or null: 0 and ""), but text is never taken for a number unless it
// is all digits, and nothing here throws.
#ifndef NET_DOWNLOAD_DOWNLOAD_INFO_ANSWER_H_
#define NET_DOWNLOAD_DOWNLOAD_INFO_ANSWER_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace net {

// The production address of the service up to and including the query mark. The machine's
// [network] routes decide where its host really is.
inline constexpr char kInfoServicePrefix[] = "https://dl.corvane.com/downloder/2.0/infoV2?";

// What the answer means for the download.
enum class InfoOutcome {
  kOk,           // "code" 0 and "data" an object.
  kMalformed,    // not JSON, the root is not an object, or "code"/"size" cannot be read as numbers.
  kCodeNotZero,  // the service refused: "code" is not 0.
  kNoData,       // "code" 0 but "data" is null or not an object.
};

struct DownloadInfoAnswer {
  InfoOutcome outcome = InfoOutcome::kMalformed;
  int32_t code = 0;
  // "data"."fileInfo" was a non-null object; only then are the package fields set.
  bool has_file_info = false;
  int64_t size = 0;  // "size"; 64-bit so that packages of 2 GiB and more are described correctly.
  std::string url;
  std::string version;
  std::string md5;
  std::string sha256;    // Not every service sends it; checked as well when it does.
  std::string language;  // "data"."lan"
};

// prefix + "channel=" + channel + "&clientVersion=" + version + "&lan=" + language, values as
// they are (they are plain ASCII tokens).
std::string BuildInfoAddress(std::string_view prefix,
                             std::string_view channel,
                             std::string_view player_version,
                             std::string_view language_code);

DownloadInfoAnswer ParseDownloadInfoAnswer(std::string_view body);

}  // namespace net

#endif  // NET_DOWNLOAD_DOWNLOAD_INFO_ANSWER_H_
