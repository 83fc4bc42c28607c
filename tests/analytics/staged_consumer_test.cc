// The record queue: the staging file, batches of 30, put-back on failure, and what counts as
// delivered.
#include "analytics/staged_consumer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "analytics/diagnostic_recorder.h"
#include "analytics/fake_collector.h"
#include "analytics/internal/wire_encoding.h"
#include "analytics/tracker_fixture.h"
#include "analytics/wire_decoding.h"

namespace event_track {
namespace {

using test::FakeCollector;
using test::ReadFile;
using test::ReadLines;
using test::UnreachableUrl;
using test::WriteFile;

// Rec("n", 3) gives {"n":3}: small records that are easy to tell apart when batches are compared.
std::string Rec(const std::string& name, int n) {
  return "{\"" + name + "\":" + std::to_string(n) + "}";
}

// The range is half-open: Records("n", 0, 30) gives the thirty records n 0 through n 29.
std::deque<std::string> Records(const std::string& name, int from, int to) {
  std::deque<std::string> out;
  for (int n = from; n < to; ++n)
    out.push_back(Rec(name, n));
  return out;
}

// The batch text a request carried.
std::string BatchOf(const FakeCollector::SeenRequest& request) {
  std::string batch;
  // A body that does not decode fails the test and leaves the batch text empty.
  EXPECT_TRUE(test::DecodeRequestBody(request.body, &batch)) << request.body;
  return batch;
}

class StagedConsumerTest : public test::TrackerTest {};

struct StagingCase {
  const char* what;
  size_t max_records;
  std::string staged;                // content of the staging file; nullptr-like "<none>" = absent
  std::deque<std::string> queued;    // added before the first flush
  std::deque<std::string> expected;  // the queue after the load (the flush fails)
};

// Each row writes the staging file and builds a consumer against an unreachable address, so every
// flush fails; the row then checks the queue that the failed flush leaves. In the first row only
// "{}", {"a":1} and {"c":3} qualify. A trailing carriage return is dropped, a last line with no
// line end still counts, and a leading or trailing space disqualifies a line.
TEST_F(StagedConsumerTest, StagingFileLoadsOnceInFrontOfTheQueue) {
  const StagingCase cases[] = {
      {"only lines that begin with { and end with }",
       200,
       "plain text\n{}\r\n {\"x\":1}\n{\"a\":1}\n{\n\n{\"b\":2} \n{\"c\":3}",
       {"{\"new\":1}"},
       {"{}", "{\"a\":1}", "{\"c\":3}", "{\"new\":1}"}},
      {"more staged lines than room: the oldest go",
       3,
       "{\"s\":1}\n{\"s\":2}\n{\"s\":3}\n{\"s\":4}\n",
       {"{\"new\":1}"},
       {"{\"s\":3}", "{\"s\":4}", "{\"new\":1}"}},
      {"a full queue takes nothing from the file",
       2,
       "{\"s\":1}\n",
       {"{\"new\":1}", "{\"new\":2}"},
       {"{\"new\":1}", "{\"new\":2}"}},
      {"an empty file", 200, "", {"{\"new\":1}"}, {"{\"new\":1}"}},
  };
  // With room for 3 and one record queued, only the two newest staged lines fit and s 1 and s 2
  // are dropped. With the queue already full at 2, the staged line is dropped.
  for (const StagingCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(staging_file_, c.staged);
    auto consumer = MakeConsumer(UnreachableUrl(), c.max_records);
    for (const std::string& record : c.queued)
      consumer->Add(record);
    EXPECT_FALSE(consumer->Flush());
    EXPECT_EQ(consumer->QueuedRecords(), c.expected);
    // Truncated after reading, so that the next run cannot send the records a second time.
    EXPECT_TRUE(std::filesystem::exists(staging_file_));
    EXPECT_EQ(ReadFile(staging_file_), "");
    // Read once: what lands in the file now is not taken back by a second flush.
    WriteFile(staging_file_, "{\"late\":1}\n");
    EXPECT_FALSE(consumer->Flush());
    EXPECT_EQ(consumer->QueuedRecords(), c.expected);
  }
}

TEST_F(StagedConsumerTest, SaveWritesEveryUnsentRecordOneALine) {
  WriteFile(staging_file_, "{\"staged\":1}\n");
  {
    auto consumer = MakeConsumer(UnreachableUrl(), 200);
    consumer->Add(Rec("r", 1));
    consumer->Add(Rec("r", 2));
    consumer->Add(Rec("r", 3));
    consumer->SaveToStagingFile();
    EXPECT_TRUE(consumer->QueuedRecords().empty());
  }
  // The staged record was never loaded by a flush; the save keeps it, oldest first.
  EXPECT_EQ(ReadFile(staging_file_), "{\"staged\":1}\n{\"r\":1}\n{\"r\":2}\n{\"r\":3}\n");

  // The next run takes them back in the same order.
  auto next = MakeConsumer(UnreachableUrl(), 200);
  EXPECT_FALSE(next->Flush());
  EXPECT_EQ(next->QueuedRecords(),
            (std::deque<std::string>{"{\"staged\":1}", Rec("r", 1), Rec("r", 2), Rec("r", 3)}));
  next->SaveToStagingFile();
  // Saving after the load writes the same four lines, not eight, because the load emptied the
  // file.
  EXPECT_EQ(ReadLines(staging_file_).size(), 4u);
}

TEST_F(StagedConsumerTest, SaveThatCannotWriteSaysSo) {
  DiagnosticRecorder diagnostics;
  // Set before MakeConsumer so that the consumer's staging path lies in a folder that does not
  // exist, and the save cannot write it.
  staging_file_ = dir_ / "missing-folder" / "staging_file";
  auto consumer = MakeConsumer(UnreachableUrl(), 200);
  consumer->Add(Rec("r", 1));
  consumer->SaveToStagingFile();
  ASSERT_EQ(diagnostics.lines().size(), 1u);
  // The message counts the records that were lost, one here.
  EXPECT_EQ(diagnostics.lines()[0], "EventTrack SDK could not write the staging file: " +
                                        staging_file_.string() + " (1 records lost)");
}

TEST_F(StagedConsumerTest, VerboseConsumerNamesEveryRecord) {
  FakeCollector collector;
  DiagnosticRecorder diagnostics;
  // With room for one record, adding r 2 pushes out r 1. So the log shows both adds, then the
  // drop, and the flush carries only r 2.
  auto consumer = MakeConsumer(collector.url(), 1);
  consumer->SetVerbose(true);
  consumer->Add(Rec("r", 1));
  consumer->Add(Rec("r", 2));
  ASSERT_TRUE(consumer->Flush());
  EXPECT_EQ(
      diagnostics.lines(),
      (std::vector<std::string>{"add record:" + Rec("r", 1), "add record:" + Rec("r", 2),
                                "record is full, delete record", "flush record : [" + Rec("r", 2) + "]"}));
}

TEST_F(StagedConsumerTest, FlushSendsBatchesOfThirtyOldestFirst) {
  FakeCollector collector;
  auto consumer = MakeConsumer(collector.url(), 200);
  consumer->SetCookie("session=abc");
  for (const std::string& record : Records("n", 0, 65))
    consumer->Add(record);
  // The 65 records go out as batches of 30, 30 and 5, one request each, oldest first.
  ASSERT_TRUE(consumer->Flush());
  EXPECT_TRUE(consumer->QueuedRecords().empty());

  const auto requests = collector.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(BatchOf(requests[0]), internal::BuildBatchText(Records("n", 0, 30)));
  EXPECT_EQ(BatchOf(requests[1]), internal::BuildBatchText(Records("n", 30, 60)));
  EXPECT_EQ(BatchOf(requests[2]), internal::BuildBatchText(Records("n", 60, 65)));
  for (const auto& request : requests) {
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/sa");
    EXPECT_EQ(request.query, "project=default");
    EXPECT_EQ(request.Header("User-Agent"), "EventTrack CPP SDK 0.7");
    EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
    // The cookie set before the flush is sent on every request of that flush.
    EXPECT_EQ(request.Header("Cookie"), "session=abc");
  }
  const PostResult& result = consumer->sender().last_result();
  EXPECT_EQ(result.response_code, 200);
  EXPECT_EQ(result.body, "ok");
  EXPECT_EQ(result.headers.at("Content-Type"), "text/plain");
  // The response status line is kept as a header whose value is "present".
  EXPECT_EQ(result.headers.at("HTTP/1.1 200 OK"), "present");
}

TEST_F(StagedConsumerTest, FailedBatchStopsTheFlushAndIsSentAgainLater) {
  std::atomic<bool> fail{true};
  // Request 1 is the second batch. The first batch (n 0 to n 29) is delivered, the second fails,
  // and the third is never sent, which leaves n 30 to n 64 queued. fail is atomic because the
  // server thread reads it.
  FakeCollector collector([&fail](size_t index, httplib::Response& response) {
    if (fail && index == 1) {
      response.status = 500;
      response.set_content("collector trouble", "text/plain");
    }
  });
  DiagnosticRecorder diagnostics;
  auto consumer = MakeConsumer(collector.url(), 200);
  for (const std::string& record : Records("n", 0, 65))
    consumer->Add(record);
  EXPECT_FALSE(consumer->Flush());
  EXPECT_EQ(collector.requests().size(), 2u) << "no batch after the failed one";
  EXPECT_EQ(consumer->QueuedRecords(), Records("n", 30, 65));
  EXPECT_EQ(consumer->sender().last_result().response_code, 500);
  // The diagnostic carries the collector's response body.
  EXPECT_EQ(diagnostics.lines(), std::vector<std::string>{"EventTrack SDK send failed: collector trouble"});

  fail = false;
  // With failures turned off, the retry resends the failed batch whole and then the last five, as
  // requests 2 and 3.
  EXPECT_TRUE(consumer->Flush());
  const auto requests = collector.requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(BatchOf(requests[2]), internal::BuildBatchText(Records("n", 30, 60)));
  EXPECT_EQ(BatchOf(requests[3]), internal::BuildBatchText(Records("n", 60, 65)));
}

// Every status except 200 counts as a failure, other 2xx codes included, and each record stays
// queued.
TEST_F(StagedConsumerTest, OnlyStatus200CountsAsDelivered) {
  const struct {
    int status;
    const char* location;
  } cases[] = {{201, nullptr}, {204, nullptr}, {302, "/ok"},   {307, "/ok"},
               {400, nullptr}, {404, nullptr}, {500, nullptr}, {503, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    FakeCollector collector([&c](size_t index, httplib::Response& response) {
      if (index == 0) {
        response.status = c.status;
        if (c.location)
          response.set_header("Location", c.location);
      }
    });
    auto consumer = MakeConsumer(collector.url(), 200);
    consumer->Add(Rec("r", 1));
    EXPECT_FALSE(consumer->Flush());
    EXPECT_EQ(collector.requests().size(), 1u) << "redirects are not followed";
    EXPECT_EQ(consumer->sender().last_result().response_code, c.status);
    EXPECT_EQ(consumer->QueuedRecords().size(), 1u);
  }
}

TEST_F(StagedConsumerTest, NoAnswerIsAFailureWithLibcurlsReason) {
  DiagnosticRecorder diagnostics;
  auto consumer = MakeConsumer(UnreachableUrl(), 200);
  consumer->Add(Rec("r", 1));
  EXPECT_FALSE(consumer->Flush());
  const PostResult& result = consumer->sender().last_result();
  // When no HTTP answer arrives, the code is -1 and body holds a non-empty reason, which the
  // diagnostic repeats.
  EXPECT_EQ(result.response_code, -1);
  EXPECT_FALSE(result.body.empty());
  EXPECT_EQ(diagnostics.lines(), std::vector<std::string>{"EventTrack SDK send failed: " + result.body});
}

TEST_F(StagedConsumerTest, ACollectorThatNeverAnswersIsGivenUp) {
  // lock, released and release are declared before the collector, so they outlive it. Its
  // destructor joins the server thread, which may still be waiting on them.
  std::mutex lock;
  std::condition_variable released;
  bool release = false;
  FakeCollector collector([&](size_t, httplib::Response&) {
    std::unique_lock<std::mutex> hold(lock);
    // The client gives up long before this; the wait ends when the test is over.
    released.wait_for(hold, std::chrono::seconds(60), [&] { return release; });
  });
  auto consumer = MakeConsumer(collector.url(), 200);
  consumer->Add(Rec("r", 1));
  EXPECT_FALSE(consumer->Flush());
  EXPECT_EQ(consumer->sender().last_result().response_code, -1);
  EXPECT_EQ(consumer->QueuedRecords().size(), 1u);
  {
    std::lock_guard<std::mutex> hold(lock);
    release = true;
  }
  // Releasing the handler lets the collector's destructor stop and join its thread without waiting
  // out the 60 seconds.
  released.notify_all();
}

TEST_F(StagedConsumerTest, PutBackKeepsTheBoundWhenTheQueueFilledMeanwhile) {
  std::mutex lock;
  std::condition_variable changed;
  bool in_request = false;
  bool answer = false;
  FakeCollector collector([&](size_t, httplib::Response& response) {
    std::unique_lock<std::mutex> hold(lock);
    in_request = true;
    changed.notify_all();
    changed.wait_for(hold, std::chrono::seconds(60), [&] { return answer; });
    response.status = 500;
  });
  // With room for 5, the flush takes the 3 old records as one batch and empties the queue.
  auto consumer = MakeConsumer(collector.url(), 5);
  for (const std::string& record : Records("old", 0, 3))
    consumer->Add(record);

  // Flush runs on its own thread so that the test can add records while the request is held open.
  std::thread flush([&] { EXPECT_FALSE(consumer->Flush()); });
  {
    std::unique_lock<std::mutex> hold(lock);
    // Waits until the handler holds the request, so the new records are added while the batch is
    // out of the queue.
    EXPECT_TRUE(changed.wait_for(hold, std::chrono::seconds(60), [&] { return in_request; }));
  }
  // The records lock is free while the request runs: new records queue without waiting.
  for (const std::string& record : Records("new", 0, 4))
    consumer->Add(record);
  {
    std::lock_guard<std::mutex> hold(lock);
    answer = true;
  }
  changed.notify_all();
  flush.join();

  // Room for one of the three: the batch's newest goes back in front of the new records.
  std::deque<std::string> expected = {Rec("old", 2)};
  for (const std::string& record : Records("new", 0, 4))
    expected.push_back(record);
  // The 4 new records plus the 1 put back make 5, which is the bound, so old 0 and old 1 are
  // dropped.
  EXPECT_EQ(consumer->QueuedRecords(), expected);
}

}  // namespace
}  // namespace event_track
