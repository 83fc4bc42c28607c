// The log with real files: the two-hop hand-over, the choice between 0.log and 1.log, the line
// format and its limits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "app/log_assist.h"
#include "app/run_settings.h"
#include "app_test_machine.h"
#include "base/message_loop.h"
#include "base/thread.h"
#include "base/thread_loops.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;

// A file counts as full from this size on. A 0.log of exactly kFull bytes already sends the line
// to 1.log.
constexpr int64_t kFull = simlog::LogAssist::kFileSizeLimit;

// Registers a UI loop under kUiThread because Init and Log reach the log thread only through it
// (NothingWithoutAUiLoop shows the case without one). Every test logs into C:\logs.
class LogTest : public AppMachineTest {
 protected:
  void SetUp() override {
    AppMachineTest::SetUp();
    ui_loop_ = std::make_unique<base::MessageLoop>(base::MessageLoop::Type::kDefault);
    base::SetThreadLoop(base::kUiThread, ui_loop_.get());
    log_ = std::make_unique<simlog::LogAssist>();
    folder_ = root_ + "/drive_c/logs";
  }

  // The log goes first, while its UI loop still exists. The loop is unregistered before it is
  // destroyed, so the kUiThread slot never points at a destroyed loop.
  void TearDown() override {
    log_.reset();
    base::SetThreadLoop(base::kUiThread, nullptr);
    ui_loop_.reset();
    AppMachineTest::TearDown();
  }

  // Runs the first hop of everything handed over so far, then stops the log thread, which writes
  // every line it was given before it ends.
  void Flush() {
    // The UI loop must run first: lines still queued there would never reach the log thread before
    // it stops.
    ui_loop_->RunUntilIdle();
    log_->StopThread();
  }

  void WriteFile(const std::string& name, int64_t size) {
    fs::create_directories(folder_);
    std::ofstream(folder_ + "/" + name, std::ios::binary) << std::string(static_cast<size_t>(size), 'o');
  }

  // Ages are counted from one fixed moment, so that equal ages give equal times.
  void SetAge(const std::string& name, int seconds_ago) {
    fs::last_write_time(folder_ + "/" + name, now_ - std::chrono::seconds(seconds_ago));
  }

  std::string Read(const std::string& name) { return ReadHostFile(folder_ + "/" + name); }

  std::unique_ptr<base::MessageLoop> ui_loop_;
  std::unique_ptr<simlog::LogAssist> log_;
  std::string folder_;  // Host path of C:\logs.
  const fs::file_time_type now_ = fs::file_time_type::clock::now();
};

// The line format with debug off is date as year.month.day without leading zeros, then time with
// milliseconds, the message, and CR LF, with no source position.
TEST_F(LogTest, FirstLineCreatesFileZero) {
  log_->Init(3, "C:\\logs");
  log_->Log("src/x/fetch_url.cc", 42, 3, "start to query json", true);
  Flush();
  ASSERT_TRUE(fs::exists(folder_ + "/0.log"));
  EXPECT_FALSE(fs::exists(folder_ + "/1.log"));
  const std::string text = Read("0.log");
  EXPECT_TRUE(std::regex_match(
      text, std::regex(R"(\d{4}\.[1-9]\d?\.[1-9]\d? \d\d:\d\d:\d\d:\d{3} start to query json\r\n)")))
      << text;
}

// A 0.log below the limit is appended to. If 0.log is full, a missing or smaller 1.log is used. If
// both are full, the older one is emptied and reused, and 0.log wins a tie. The file not chosen is
// never touched.
TEST_F(LogTest, FileChoice) {
  struct Case {
    const char* name;
    int64_t size0;  // -1: no file
    int64_t size1;
    int age0;  // seconds since the last write
    int age1;
    const char* chosen;
  };
  const Case cases[] = {
      {"file 0 below the limit", kFull - 1, -1, 10, 0, "0.log"},
      {"file 0 full, file 1 missing", kFull, -1, 10, 0, "1.log"},
      {"file 0 full, file 1 smaller", kFull + 5000, 100, 10, 20, "1.log"},
      {"both full, file 1 older", kFull, kFull + 1, 10, 20, "1.log"},
      {"both full, file 0 older", kFull + 1, kFull, 20, 10, "0.log"},
      {"both full, same age", kFull, kFull, 30, 30, "0.log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_);
    // A fresh instance per case, because a second Init on the same instance changes nothing (see
    // WhatIsDropped).
    log_ = std::make_unique<simlog::LogAssist>();
    if (c.size0 >= 0) {
      WriteFile("0.log", c.size0);
      SetAge("0.log", c.age0);
    }
    if (c.size1 >= 0) {
      WriteFile("1.log", c.size1);
      SetAge("1.log", c.age1);
    }
    log_->Init(3, "C:\\logs");
    log_->Log("a.cc", 1, 3, "line", true);
    Flush();
    const std::string chosen = c.chosen;
    const std::string other = chosen == "0.log" ? "1.log" : "0.log";
    const int64_t chosen_before = chosen == "0.log" ? c.size0 : c.size1;
    const int64_t other_before = chosen == "0.log" ? c.size1 : c.size0;
    const std::string text = Read(chosen);
    ASSERT_GE(text.size(), 6u);
    EXPECT_EQ(text.substr(text.size() - 6), "line\r\n");
    // Under 100 bytes means the old content was dropped. For example, with both files full and
    // 1.log older (20 s against 10 s), 1.log holds only the new line.
    if (chosen_before < 0 || chosen_before >= kFull) {
      EXPECT_LT(text.size(), 100u) << "a missing or full file starts from empty";
    } else {
      EXPECT_EQ(text.substr(0, static_cast<size_t>(chosen_before)), std::string(chosen_before, 'o'));
      EXPECT_LT(text.size() - static_cast<size_t>(chosen_before), 100u);
    }
    if (other_before >= 0)
      EXPECT_EQ(static_cast<int64_t>(fs::file_size(folder_ + "/" + other)), other_before);
    else
      EXPECT_FALSE(fs::exists(folder_ + "/" + other));
  }
}

TEST_F(LogTest, AppendsToAFileBelowTheLimit) {
  WriteFile("0.log", 1000);
  log_->Init(3, "C:\\logs");
  log_->Log("a.cc", 1, 3, "one", true);
  log_->Log("a.cc", 2, 3, "two", true);
  Flush();
  const std::string text = Read("0.log");
  EXPECT_EQ(text.substr(0, 1000), std::string(1000, 'o'));
  EXPECT_NE(text.find(" one\r\n"), std::string::npos);
  EXPECT_LT(text.find(" one\r\n"), text.find(" two\r\n"));
}

// A read-only plain file at the folder's path is replaced by a folder, and the log is written
// there.
TEST_F(LogTest, PlainFileInPlaceOfTheFolderIsReplaced) {
  fs::create_directories(root_ + "/drive_c");
  std::ofstream(folder_) << "not a folder";
  fs::permissions(folder_, fs::perms::owner_read, fs::perm_options::replace);  // read-only
  log_->Init(3, "C:\\logs");
  log_->Log("a.cc", 1, 3, "after", true);
  Flush();
  ASSERT_TRUE(fs::is_directory(folder_));
  EXPECT_NE(Read("0.log").find("after"), std::string::npos);
}

// Init does not create missing parent folders, so the line is lost and nothing appears on disk.
TEST_F(LogTest, MissingParentLeavesTheLogWithoutAFile) {
  log_->Init(3, "C:\\no\\such\\parent\\logs");
  log_->Log("a.cc", 1, 3, "lost", true);
  Flush();
  EXPECT_FALSE(fs::exists(root_ + "/drive_c/no"));
}

TEST_F(LogTest, DebugSwitchAddsTheSourcePosition) {
  log_->Init(3, "C:\\logs");
  // With debug off the source path is not written at all.
  log_->Log("C:\\build\\src\\net\\fetch_url.cc", 120, 3, "plain", true);
  ui_loop_->RunUntilIdle();
  // The switch is read when the line is composed on the log thread; change it only once the lines
  // before have been written.
  log_->StopThread();
  app::GetRunSettings().debug = true;
  // A new instance, because Init acts once per instance. The source position is then appended
  // after a tab as the file's base name and line, or as NULL(5) when there is no file.
  log_ = std::make_unique<simlog::LogAssist>();
  log_->Init(3, "C:\\logs");
  log_->Log("src/app/do_app.cc", 77, 3, "with source", true);
  log_->Log(nullptr, 5, 3, "no file", true);
  Flush();
  const std::string text = Read("0.log");
  EXPECT_NE(text.find(" plain\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" with source\tdo_app.cc(77)\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" no file\tNULL(5)\r\n"), std::string::npos) << text;
}

TEST_F(LogTest, WhatIsDropped) {
  // Dropped rules: a line before Init, a disabled line, and a level above the threshold 3 are
  // dropped. Level 0 is kept. A second Init keeps the first folder and never creates the second.
  log_->Log("a.cc", 1, 3, "before init", true);  // reaches the UI thread before Init's task
  log_->Init(3, "C:\\logs");
  log_->Log("a.cc", 2, 3, "disabled", false);
  log_->Log("a.cc", 3, 4, "above the threshold", true);
  log_->Log("a.cc", 4, 0, "kept", true);
  log_->Init(3, "C:\\other");  // a second Init changes nothing
  log_->Log("a.cc", 5, 3, "still here", true);
  Flush();
  const std::string text = Read("0.log");
  EXPECT_EQ(text.find("before init"), std::string::npos);
  EXPECT_EQ(text.find("disabled"), std::string::npos);
  EXPECT_EQ(text.find("above the threshold"), std::string::npos);
  EXPECT_NE(text.find(" kept\r\n"), std::string::npos);
  EXPECT_NE(text.find(" still here\r\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(root_ + "/drive_c/other"));
}

// An empty folder makes Init leave the log without a thread, so later lines go nowhere.
TEST_F(LogTest, EmptyFolderLeavesTheLogDisabled) {
  log_->Init(3, "");
  log_->Log("a.cc", 1, 3, "x", true);
  Flush();
  EXPECT_EQ(log_->thread_for_testing(), nullptr) << "no log thread was made";
  EXPECT_FALSE(fs::exists(folder_));
}

// Init's task has nowhere to go without the UI loop, so restoring the loop afterwards does not
// start the log.
TEST_F(LogTest, NothingWithoutAUiLoop) {
  base::SetThreadLoop(base::kUiThread, nullptr);
  log_->Init(3, "C:\\logs");
  log_->Log("a.cc", 1, 3, "x", true);
  base::SetThreadLoop(base::kUiThread, ui_loop_.get());
  Flush();
  EXPECT_FALSE(fs::exists(folder_));
  EXPECT_EQ(log_->thread_for_testing(), nullptr);
}

TEST_F(LogTest, LineAndMessageLimits) {
  const std::string huge(5000, 'm');
  // A 5000-character result is cut to kMaxFormattedLength characters.
  EXPECT_EQ(simlog::LogFormat("%s", huge.c_str()).size(), simlog::kMaxFormattedLength);
  EXPECT_EQ(simlog::kMaxFormattedLength, 2046u);
  EXPECT_EQ(simlog::LogFormat("%d-%s", 7, "x"), "7-x");

  log_->Init(3, "C:\\logs");
  // Log takes the message as it stands, so the line buffer cuts it. The date prefix and message
  // fill it up to a last "m", then the line break.
  log_->Log("a.cc", 1, 3, huge, true);  // longer than the line buffer itself
  Flush();
  const std::string text = Read("0.log");
  // 2048 bytes of text with the line break as the last of them, the break written as CR LF.
  ASSERT_EQ(text.size(), 2048u + 1u);
  EXPECT_EQ(text.substr(text.size() - 3), "m\r\n");
}

TEST_F(LogTest, BytesAreWrittenUnchanged) {
  // "程序启动" in GB2312: the log writes the bytes as it got them.
  const std::string gb2312 = "\xB3\xCC\xD0\xF2\xC6\xF4\xB6\xAF";
  log_->Init(3, "C:\\logs");
  log_->Log("a.cc", 1, 3, gb2312, true);
  Flush();
  EXPECT_NE(Read("0.log").find(" " + gb2312 + "\r\n"), std::string::npos);
}

TEST_F(LogTest, EachThreadKeepsItsOrder) {
  log_->Init(3, "C:\\logs");
  // Lets Init's task run before the threads log; otherwise their first lines would be dropped like
  // "before init".
  ui_loop_->RunUntilIdle();
  constexpr int kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < kLines; ++i)
        log_->Log("a.cc", i, 3, "t" + std::to_string(t) + " #" + std::to_string(i), true);
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  Flush();
  const std::string text = Read("0.log");
  for (int t = 0; t < 3; ++t) {
    size_t last = 0;
    for (int i = 0; i < kLines; ++i) {
      const size_t at = text.find(" t" + std::to_string(t) + " #" + std::to_string(i) + "\r\n");
      ASSERT_NE(at, std::string::npos) << t << "/" << i;
      // Positions of one thread's lines must never go down, while lines of different threads may
      // interleave.
      ASSERT_GE(at, last) << t << "/" << i;
      last = at;
    }
  }
}

}  // namespace
}  // namespace app_test
