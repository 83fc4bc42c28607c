// The record queue and its persistence: serialized records wait here, oldest first, until a flush
// delivers them; what is still here when the client shuts down goes to the staging file and comes
// back in front of the queue the next time the installer runs on this machine.
//
// The queue is bounded: when a new record would make it longer than `max_records`, the oldest
// record is dropped. The staging file holds one record per line; on reading, only lines that begin
// with "{" and end with "}" are taken (a line end of "\r\n" is accepted too), and of those only
// the ones that are JSON objects; any other is dropped with a diagnostic. It is read once,
// before the first flush or the shutdown, and truncated after reading so that a record is never
// delivered twice by two runs.
//
// Thread-safe. Two locks: the records lock guards the queue and the staging file and is held only
// while records are added, taken or put back, never during a network request; the send lock makes
// flushes (and the final save) run one at a time.
#ifndef ANALYTICS_STAGED_CONSUMER_H_
#define ANALYTICS_STAGED_CONSUMER_H_

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "analytics/batch_sender.h"

namespace event_track {

class StagedConsumer {
 public:
  // The most records one request carries.
  static constexpr size_t kBatchRecords = 30;

  // `staging_file` is the host path of the staging file; `sender` posts the batches.
  StagedConsumer(std::string staging_file, std::unique_ptr<BatchSender> sender, size_t max_records);
  StagedConsumer(const StagedConsumer&) = delete;
  StagedConsumer& operator=(const StagedConsumer&) = delete;
  ~StagedConsumer();

  // Sent as a "Cookie" header with every request when not empty.
  void SetCookie(const std::string& cookie);
  // Writes "add record:", "flush record : " and "record is full, delete record" diagnostics.
  void SetVerbose(bool verbose);

  // Queues one serialized record, dropping the oldest when the queue is full. False (with a
  // diagnostic) once SaveToStagingFile has run: the record could no longer be saved or sent.
  bool Add(std::string record);

  // Delivers every queued record (staged ones first) in batches of at most 30. Stops at the first
  // batch the service does not take with 200 and puts that batch back in front of the queue (its
  // newest records, when records queued meanwhile leave too little room). True when the queue was
  // emptied.
  [[nodiscard]] bool Flush();

  // Waits for a running flush, then writes every queued record (staged ones included) to the
  // staging file, replacing its content, and empties the queue. Nothing is sent, and the consumer
  // takes no more records.
  void SaveToStagingFile();

  // A copy of the queue, oldest first.
  std::deque<std::string> QueuedRecords() const;

  const BatchSender& sender() const { return *sender_; }

 private:
  // Requires records_lock_.
  void LoadStagingFileIfNeeded();
  // Requires send_lock_; not records_lock_.
  [[nodiscard]] bool SendBatch(const std::deque<std::string>& batch);

  const std::string staging_file_;
  const size_t max_records_;

  mutable std::mutex records_lock_;
  std::deque<std::string> queue_;  // guarded by records_lock_
  bool staging_loaded_ = false;    // guarded by records_lock_
  bool saved_ = false;             // guarded by records_lock_; set by SaveToStagingFile
  bool verbose_ = false;           // guarded by records_lock_

  std::mutex send_lock_;
  std::unique_ptr<BatchSender> sender_;  // used under send_lock_
};

}  // namespace event_track

#endif  // ANALYTICS_STAGED_CONSUMER_H_
