/*
 * Writes records as compact UTF-8 JSON lines. Write does nothing until Open succeeds with a
 * non-empty path.
 */
#include "request_recorder.h"

#include <json/writer.h>

namespace services {

bool RequestRecorder::Open(const std::string& path) {
  if (path.empty())
    return true;
  file_.open(path, std::ios::out | std::ios::app | std::ios::binary);
  enabled_ = file_.is_open();
  return enabled_;
}

void RequestRecorder::Write(const Json::Value& line) {
  if (!enabled_)
    return;
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  std::string text = Json::writeString(builder, line);
  // The text is built before the lock, so threads wait only for the append.
  std::lock_guard<std::mutex> lock(mutex_);
  file_ << text << '\n';
  file_.flush();
}

}  // namespace services
