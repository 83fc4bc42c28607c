// Records: their form, the merge with the super properties, and the checks that refuse an event.
#include "analytics/event_tracker.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "analytics/diagnostic_recorder.h"
#include "analytics/fake_collector.h"
#include "analytics/tracker_fixture.h"
#include "analytics/wire_decoding.h"
#include "support/services_process.h"

namespace event_track {
namespace {

using test::TrackerTest;
using test::UnreachableUrl;

constexpr int64_t kSeconds = 1772600767;  // 2026-03-04 05:06:07 UTC

using EventTrackerTest = TrackerTest;

TEST_F(EventTrackerTest, RecordHoldsTheMergedPropertiesInKeyOrder) {
  auto tracker = MakeTracker(UnreachableUrl());
  PropertiesNode common;
  common.SetString("product", "Corvane");
  common.SetString("action", "from super properties");
  tracker->RegisterSuperProperties(common);

  PropertiesNode properties;
  properties.SetString("action", "Downloader_Download_Start");
  properties.SetDateTime("$time", kSeconds, 89);
  properties.SetString("$project", "corvane_installer");
  properties.SetString("quote", "say \"hi\"\\");
  ASSERT_TRUE(tracker->Track("corvane_downloader", properties));

  const auto queued = tracker->consumer().QueuedRecords();
  ASSERT_EQ(queued.size(), 1u);
  // Keys come out sorted. "$project" moves to the top-level "project", and "$time" becomes "time"
  // as 1772600767 * 1000 + 89 milliseconds.
  EXPECT_EQ(queued[0],
            R"({"distinct_id":"machine-1","event":"corvane_downloader",)"
            R"("lib":{"$lib":"cpp","$lib_method":"code","$lib_version":"0.7"},)"
            R"("project":"corvane_installer",)"
            R"("properties":{"$lib":"cpp","$lib_version":"0.7","action":"Downloader_Download_Start",)"
            R"("product":"Corvane","quote":"say \"hi\"\\"},)"
            R"("time":1772600767089,"type":"track"})");
}

TEST_F(EventTrackerTest, WithoutTimeOrProjectTheRecordTakesTheClockAndNoProject) {
  // Passing LoginId::kYes adds "$is_login_id":true to the properties, and the quotes in the
  // distinct id must come out escaped.
  auto tracker = MakeTracker(UnreachableUrl(), 200, LoginId::kYes, "id \"7\"");
  // The record's time is read from the clock between these two readings, so it must fall within
  // [before, after].
  const int64_t before = DateTime::Now().ToMilliseconds();
  ASSERT_TRUE(tracker->Track("kova_downloader", PropertiesNode()));
  const int64_t after = DateTime::Now().ToMilliseconds();

  const std::string record = tracker->consumer().QueuedRecords().at(0);
  // With no "$project" anywhere, the record carries no "project" key at all.
  EXPECT_EQ(record.find("\"project\""), std::string::npos) << record;
  const std::string head = R"({"distinct_id":"id \"7\"","event":"kova_downloader",)"
                           R"("lib":{"$lib":"cpp","$lib_method":"code","$lib_version":"0.7"},)"
                           R"("properties":{"$is_login_id":true,"$lib":"cpp","$lib_version":"0.7"},"time":)";
  ASSERT_EQ(record.compare(0, head.size(), head), 0) << record;
  const std::string tail = R"(,"type":"track"})";
  ASSERT_GT(record.size(), head.size() + tail.size());
  ASSERT_EQ(record.compare(record.size() - tail.size(), tail.size(), tail), 0) << record;
  // The digits between the fixed head and the fixed tail are the time.
  const int64_t time = std::stoll(record.substr(head.size(), record.size() - head.size() - tail.size()));
  EXPECT_GE(time, before);
  EXPECT_LE(time, after);
}

TEST_F(EventTrackerTest, TimeAndProjectMayComeFromTheSuperProperties) {
  auto tracker = MakeTracker(UnreachableUrl());
  PropertiesNode common;
  common.SetString("$project", "from_super");
  common.SetDateTime("$time", 10, 5);
  tracker->RegisterSuperProperties(common);
  ASSERT_TRUE(tracker->Track("e", PropertiesNode()));
  const std::string record = tracker->consumer().QueuedRecords().at(0);
  // A "$time" of 10 seconds and 5 milliseconds gives 10 * 1000 + 5 = 10005.
  EXPECT_NE(record.find(R"("project":"from_super","properties":{"$lib":"cpp","$lib_version":"0.7"},)"
                        R"("time":10005,)"),
            std::string::npos)
      << record;
}

TEST_F(EventTrackerTest, SuperPropertiesRefuseBadKeysOneByOne) {
  DiagnosticRecorder diagnostics;
  auto tracker = MakeTracker(UnreachableUrl());
  PropertiesNode common;
  common.SetString("good", "kept");
  common.SetString("bad\"key", "spoils the JSON");
  common.SetInt64("$time", 5);
  tracker->RegisterSuperProperties(common);
  // Only "good" remains beside the library keys the tracker adds. The quoted key and the integer
  // "$time" are each refused on their own.
  EXPECT_EQ(tracker->SuperProperties().ToJson(), R"({"$lib":"cpp","$lib_version":"0.7","good":"kept"})");
  EXPECT_EQ(diagnostics.lines(),
            (std::vector<std::string>{"The property '$time' should be DateTime type.",
                                      "The Property Key need to be a valid variable name."}));
  // Events still go out with what was accepted.
  EXPECT_TRUE(tracker->Track("e", PropertiesNode()));
}

TEST_F(EventTrackerTest, FarTimesAreClampedInsteadOfWrappingAround) {
  auto tracker = MakeTracker(UnreachableUrl());
  const struct {
    int64_t seconds;
    const char* time;
  } cases[] = {{std::numeric_limits<int64_t>::max(), R"("time":9223372036854775807,)"},
               {std::numeric_limits<int64_t>::min(), R"("time":-9223372036854775808,)"},
               {-1, R"("time":-500,)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    PropertiesNode properties;
    properties.SetDateTime("$time", c.seconds, 500);
    // A "when" with the same extreme value must not stop the record from being built.
    properties.SetDateTime("when", c.seconds, 500);
    std::string record;
    // BuildRecord serializes without queuing, so a single tracker serves every row.
    ASSERT_TRUE(tracker->BuildRecord("e", properties, &record));
    EXPECT_NE(record.find(c.time), std::string::npos) << record;
  }
}

TEST_F(EventTrackerTest, ConcurrentTrackAndFlushDeliverEveryRecordOnce) {
  test::FakeCollector collector;
  // The bound of 1000 is above the 240 records tracked, so none is evicted.
  auto tracker = MakeTracker(collector.url(), 1000);
  constexpr int kThreads = 4;
  constexpr int kEach = 60;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&tracker, t] {
      for (int i = 0; i < kEach; ++i) {
        PropertiesNode p;
        p.SetInt64("n", t * kEach + i);
        EXPECT_TRUE(tracker->Track("e", p));
        // Each worker flushes after its 20th, 40th and 60th record, so flushes run while other
        // threads are still tracking.
        if (i % 20 == 19) {
          EXPECT_TRUE(tracker->Flush());
        }
      }
    });
  }
  // This thread registers super properties while tracking and flushing go on. No record is checked
  // for "registered", because it may or may not carry it.
  threads.emplace_back([&tracker] {
    PropertiesNode p;
    p.SetString("registered", "later");
    tracker->RegisterSuperProperties(p);
    EXPECT_TRUE(tracker->Flush());
  });
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_TRUE(tracker->Flush());

  std::set<int64_t> seen;
  size_t total = 0;
  for (const auto& request : collector.requests()) {
    std::string batch;
    ASSERT_TRUE(test::DecodeRequestBody(request.body, &batch));
    const Json::Value records = test_support::ParseJson(batch);
    ASSERT_TRUE(records.isArray());
    // No batch holds more than 30 records.
    EXPECT_LE(records.size(), 30u);
    for (const Json::Value& record : records) {
      seen.insert(record["properties"]["n"].asInt64());
      ++total;
    }
  }
  // A total equal to the distinct count means every record arrived exactly once: none lost and
  // none duplicated.
  EXPECT_EQ(total, size_t{kThreads * kEach});
  EXPECT_EQ(seen.size(), size_t{kThreads * kEach});
}

// Once the unsent records are saved, an event could be neither sent nor saved: Track refuses it.
TEST_F(EventTrackerTest, TrackAfterTheSaveIsRefused) {
  auto tracker = MakeTracker(UnreachableUrl());
  ASSERT_TRUE(tracker->Track("before", PropertiesNode()));
  // This writes "before" to the staging file. From then on, Track refuses events.
  tracker->SaveUnsentRecords();
  DiagnosticRecorder diagnostics;
  EXPECT_FALSE(tracker->Track("after", PropertiesNode()));
  ASSERT_EQ(diagnostics.lines().size(), 1u);
  // The refusal line is a fixed prefix followed by the refused record's JSON.
  EXPECT_EQ(diagnostics.lines()[0].rfind("EventTrack SDK is shut down, record refused: {", 0), 0u);
  ASSERT_EQ(test::ReadLines(staging_file_).size(), 1u);
  EXPECT_EQ(test_support::ParseJson(test::ReadLines(staging_file_)[0])["event"].asString(), "before");
}

// One row per situation an event meets on its way into the queue.
struct EdgeCase {
  const char* what;
  std::string event;
  std::function<void(PropertiesNode*)> set;
  size_t earlier_records;  // queued before this event, numbered "earlier0", "earlier1", ...
  bool tracked;
  std::vector<std::string> diagnostics;
  const char* properties_json;  // the queued record's properties when tracked
};

TEST_F(EventTrackerTest, EdgeCasesOfNamesValuesAndTheBound) {
  const auto none = [](PropertiesNode*) {};
  // Every queued record's properties begin with these two library keys. A row's properties_json is
  // appended after them, so it starts with a comma when it is not empty.
  const std::string base_properties = R"("$lib":"cpp","$lib_version":"0.7")";
  // A bad event name or property key refuses the whole event. An over-long or non-UTF-8 string
  // only drops that property.
  const EdgeCase cases[] = {
      {"an ordinary event name", "Downloader_Exit", none, 0, true, {}, ""},
      {"a name of 100 characters", std::string(100, 'n'), none, 0, true, {}, ""},
      {"names may start with _ or $ and hold digits", "$_a9", none, 0, true, {}, ""},
      {"a name of 101 characters",
       std::string(101, 'n'),
       none,
       0,
       false,
       {"The Event Name is empty or too long, max length is 100"},
       nullptr},
      {"an empty name",
       "",
       none,
       0,
       false,
       {"The Event Name is empty or too long, max length is 100"},
       nullptr},
      {"a name that begins with a digit",
       "1st_event",
       none,
       0,
       false,
       {"The Event Name need to be a valid variable name."},
       nullptr},
      {"a name with a dash",
       "download-start",
       none,
       0,
       false,
       {"The Event Name need to be a valid variable name."},
       nullptr},
      {"a name with a non-ASCII letter",
       "caf\xC3\xA9",
       none,
       0,
       false,
       {"The Event Name need to be a valid variable name."},
       nullptr},
      {"a property key with a space",
       "e",
       [](PropertiesNode* p) { p->SetBool("fail type", true); },
       0,
       false,
       {"The Property Key need to be a valid variable name."},
       nullptr},
      {"a property key of 101 characters",
       "e",
       [](PropertiesNode* p) { p->SetBool(std::string(101, 'k'), true); },
       0,
       false,
       {"The Property Key is empty or too long, max length is 100"},
       nullptr},
      {"a bad key inside a nested object",
       "e",
       [](PropertiesNode* p) {
         // Keys inside a nested object are checked too, and a key starting with a digit refuses
         // the event.
         utils::ObjectNode inner;
         inner.SetInt64("0bad", 1);
         p->SetObject("outer", inner);
       },
       0,
       false,
       {"The Property Key need to be a valid variable name."},
       nullptr},
      {"$time that is not a DateTime",
       "e",
       [](PropertiesNode* p) { p->SetString("$time", "now"); },
       0,
       false,
       {"The property '$time' should be DateTime type."},
       nullptr},
      {"$project that is not a string",
       "e",
       [](PropertiesNode* p) { p->SetInt64("$project", 1); },
       0,
       false,
       {"The property '$project' should be String type."},
       nullptr},
      {"a string of 8,193 bytes is dropped, the event kept",
       "e",
       [](PropertiesNode* p) {
         // At 8193 bytes the value is one byte past the accepted length, so "note" is dropped
         // while "action" stays.
         p->SetString("note", std::string(8193, 'x'));
         p->SetString("action", "Downloader_Exit");
       },
       0,
       true,
       {"String property 'note' is too long, value: " + std::string(8193, 'x')},
       R"(,"action":"Downloader_Exit")"},
      {"invalid UTF-8 is dropped, the event kept",
       "e",
       [](PropertiesNode* p) {
         // The final byte does not form a valid UTF-8 sequence, so "note" is dropped and "n" is
         // kept.
         p->SetString("note", "caf\xE9");
         p->SetInt64("n", 1);
       },
       0,
       true,
       {"String property 'note' is not valid UTF-8 string, value: caf\xE9"},
       R"(,"n":1)"},
      {"the 200th record fits", "e", none, 199, true, {}, ""},
      {"the 201st record drops the oldest", "e", none, 200, true, {}, ""},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets a fresh tracker bounded at 200, so earlier rows leave nothing behind.
    auto tracker = MakeTracker(UnreachableUrl(), 200);
    for (size_t i = 0; i < c.earlier_records; ++i) {
      PropertiesNode p;
      p.SetInt64("earlier", static_cast<int64_t>(i));
      ASSERT_TRUE(tracker->Track("earlier", p));
    }
    // The recorder is created after the earlier records, so only this event's diagnostics are
    // compared.
    DiagnosticRecorder diagnostics;
    PropertiesNode properties;
    c.set(&properties);
    EXPECT_EQ(tracker->Track(c.event, properties), c.tracked);
    EXPECT_EQ(diagnostics.lines(), c.diagnostics);

    const auto queued = tracker->consumer().QueuedRecords();
    if (!c.tracked) {
      EXPECT_EQ(queued.size(), c.earlier_records);
      continue;
    }
    // With 200 earlier records and a bound of 200, the 201st record still leaves 200 queued.
    ASSERT_EQ(queued.size(), std::min<size_t>(c.earlier_records + 1, 200));
    const std::string expected_properties = R"("properties":{)" + base_properties + c.properties_json + "}";
    EXPECT_NE(queued.back().find(R"("event":")" + c.event + "\""), std::string::npos) << queued.back();
    EXPECT_NE(queued.back().find(expected_properties), std::string::npos) << queued.back();
    if (c.earlier_records == 200) {
      // "earlier0" is gone; "earlier1" is now the oldest.
      EXPECT_NE(queued.front().find(R"("earlier":1})"), std::string::npos) << queued.front();
    } else if (c.earlier_records > 0) {
      EXPECT_NE(queued.front().find(R"("earlier":0})"), std::string::npos) << queued.front();
    }
  }
}

}  // namespace
}  // namespace event_track
