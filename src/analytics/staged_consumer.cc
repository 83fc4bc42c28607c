#include "analytics/staged_consumer.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>

#include <json/reader.h>

#include "analytics/diagnostics.h"
#include "analytics/internal/wire_encoding.h"

namespace event_track {

namespace {

bool LooksLikeRecord(const std::string& line) {
  return line.size() >= 2 && line.front() == '{' && line.back() == '}';
}

// A staged line that is not a JSON object (a torn write, an edited file) would make the collector
// refuse every batch it travels in, and the batch would come back to the queue for ever.
bool IsJsonObject(const std::string& line) {
  Json::CharReaderBuilder builder;
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value value;
  return reader->parse(line.data(), line.data() + line.size(), &value, nullptr) && value.isObject();
}

}  // namespace

StagedConsumer::StagedConsumer(std::string staging_file,
                               std::unique_ptr<BatchSender> sender,
                               size_t max_records)
    : staging_file_(std::move(staging_file)), max_records_(max_records), sender_(std::move(sender)) {}

StagedConsumer::~StagedConsumer() = default;

void StagedConsumer::SetCookie(const std::string& cookie) {
  std::lock_guard<std::mutex> send(send_lock_);
  sender_->SetCookie(cookie);
}

void StagedConsumer::SetVerbose(bool verbose) {
  std::lock_guard<std::mutex> records(records_lock_);
  verbose_ = verbose;
}

bool StagedConsumer::Add(std::string record) {
  std::lock_guard<std::mutex> records(records_lock_);
  // The queue has been written to the staging file: a record added now would be lost with it.
  if (saved_) {
    WriteDiagnostic("EventTrack SDK is shut down, record refused: " + record);
    return false;
  }
  if (verbose_)
    WriteDiagnostic("add record:" + record);
  queue_.push_back(std::move(record));
  while (queue_.size() > max_records_) {
    if (verbose_)
      WriteDiagnostic("record is full, delete record");
    queue_.pop_front();
  }
  return true;
}

bool StagedConsumer::Flush() {
  std::lock_guard<std::mutex> send(send_lock_);
  {
    std::lock_guard<std::mutex> records(records_lock_);
    LoadStagingFileIfNeeded();
  }
  for (;;) {
    std::deque<std::string> batch;
    {
      std::lock_guard<std::mutex> records(records_lock_);
      if (queue_.empty())
        return true;
      const size_t count = std::min(kBatchRecords, queue_.size());
      std::move(queue_.begin(), queue_.begin() + count, std::back_inserter(batch));
      queue_.erase(queue_.begin(), queue_.begin() + count);
    }
    if (SendBatch(batch))
      continue;
    // Put the batch back in front: it is older than anything queued meanwhile. When the queue
    // filled up while the request ran, the bound still holds and the batch's oldest records go.
    std::lock_guard<std::mutex> records(records_lock_);
    const size_t room = max_records_ > queue_.size() ? max_records_ - queue_.size() : 0;
    const size_t keep = std::min(room, batch.size());
    queue_.insert(queue_.begin(), std::make_move_iterator(batch.end() - keep),
                  std::make_move_iterator(batch.end()));
    return false;
  }
}

bool StagedConsumer::SendBatch(const std::deque<std::string>& batch) {
  const std::string text = internal::BuildBatchText(batch);
  {
    std::lock_guard<std::mutex> records(records_lock_);
    if (verbose_)
      WriteDiagnostic("flush record : " + text);
  }
  std::string body;
  if (!internal::BuildRequestBody(text, &body))
    return false;
  return sender_->Post(body);
}

void StagedConsumer::LoadStagingFileIfNeeded() {
  if (staging_loaded_)
    return;
  staging_loaded_ = true;
  if (staging_file_.empty())
    return;
  std::ifstream in(staging_file_, std::ios::binary);
  if (!in.is_open())
    return;  // no file yet: nothing was left over by an earlier run
  const size_t room = max_records_ > queue_.size() ? max_records_ - queue_.size() : 0;
  std::deque<std::string> staged;
  std::string line;
  while (room > 0 && std::getline(in, line)) {
    // A staging file written by a text-mode stream on Windows ends its lines with "\r\n".
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (!LooksLikeRecord(line))
      continue;
    if (!IsJsonObject(line)) {
      WriteDiagnostic("EventTrack SDK dropped a staged record that is not valid JSON: " + line);
      continue;
    }
    staged.push_back(std::move(line));
    // More records than room: the oldest ones (first in the file) are the ones to give up.
    if (staged.size() > room)
      staged.pop_front();
  }
  in.close();
  queue_.insert(queue_.begin(), std::make_move_iterator(staged.begin()),
                std::make_move_iterator(staged.end()));
  std::ofstream truncate(staging_file_, std::ios::binary | std::ios::trunc);
  if (!truncate.is_open())
    WriteDiagnostic("EventTrack SDK could not truncate the staging file: " + staging_file_);
}

void StagedConsumer::SaveToStagingFile() {
  std::lock_guard<std::mutex> send(send_lock_);
  std::lock_guard<std::mutex> records(records_lock_);
  LoadStagingFileIfNeeded();
  saved_ = true;
  if (staging_file_.empty()) {
    if (!queue_.empty())
      WriteDiagnostic("EventTrack SDK has no staging file: " + std::to_string(queue_.size()) +
                      " records lost");
    queue_.clear();
    return;
  }
  std::ofstream out(staging_file_, std::ios::binary | std::ios::trunc);
  for (const std::string& record : queue_)
    out << record << '\n';
  out.flush();
  if (!out) {
    WriteDiagnostic("EventTrack SDK could not write the staging file: " + staging_file_ + " (" +
                    std::to_string(queue_.size()) + " records lost)");
  }
  queue_.clear();
}

std::deque<std::string> StagedConsumer::QueuedRecords() const {
  std::lock_guard<std::mutex> records(records_lock_);
  return queue_;
}

}  // namespace event_track
