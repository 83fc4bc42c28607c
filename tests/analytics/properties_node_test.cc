// The JSON forms of property values and the string rule every string value obeys.
#include "analytics/properties_node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <string>

#include "analytics/diagnostic_recorder.h"
#include "analytics/internal/json_text.h"

namespace event_track {
namespace {

// One row of the JSON table: a label for the failure trace, the calls that fill a fresh node, and
// the exact text ToJson must give.
struct JsonCase {
  const char* what;
  std::function<void(PropertiesNode*)> set;
  const char* json;
};

TEST(PropertiesNodeTest, WritesEachValueTypeInItsJsonForm) {
  utils::ObjectNode inner;
  inner.SetInt64("b", 2);
  inner.SetString("a", "x");
  // The double rows expect six significant digits, trailing zeros dropped and an exponent only for
  // large magnitudes: 3.14159265 gives 3.14159, 100.0 gives 100, 1e20 gives 1e+20, and 0.0001
  // stays 0.0001.
  const JsonCase cases[] = {
      {"integer", [](PropertiesNode* p) { p->SetInt64("k", 42); }, R"({"k":42})"},
      {"negative integer", [](PropertiesNode* p) { p->SetInt64("k", -7); }, R"({"k":-7})"},
      {"64-bit integer", [](PropertiesNode* p) { p->SetInt64("k", std::numeric_limits<int64_t>::min()); },
       R"({"k":-9223372036854775808})"},
      {"double, six significant digits", [](PropertiesNode* p) { p->SetDouble("k", 3.14159265); },
       R"({"k":3.14159})"},
      {"whole double", [](PropertiesNode* p) { p->SetDouble("k", 100.0); }, R"({"k":100})"},
      {"large double", [](PropertiesNode* p) { p->SetDouble("k", 1e20); }, R"({"k":1e+20})"},
      {"small double", [](PropertiesNode* p) { p->SetDouble("k", 0.0001); }, R"({"k":0.0001})"},
      {"bool true", [](PropertiesNode* p) { p->SetBool("k", true); }, R"({"k":true})"},
      {"bool false", [](PropertiesNode* p) { p->SetBool("k", false); }, R"({"k":false})"},
      {"string", [](PropertiesNode* p) { p->SetString("k", "Corvane"); }, R"({"k":"Corvane"})"},
      {"UTF-8 copied as bytes", [](PropertiesNode* p) { p->SetString("k", "\xE4\xB8\xAD\xF0\x9F\x98\x80"); },
       "{\"k\":\"\xE4\xB8\xAD\xF0\x9F\x98\x80\"}"},
      {"escapes in a list",
       [](PropertiesNode* p) {
         // Tab, line feed and carriage return take their two-character escapes, quote and
         // backslash are escaped, and the slash is left as it is.
         p->SetStringList("k", {"\t\n\r", "\"\\", "/"});
       },
       R"({"k":["\t\n\r","\"\\","/"]})"},
      {"empty list", [](PropertiesNode* p) { p->SetStringList("k", {}); }, R"({"k":[]})"},
      {"nested object", [&inner](PropertiesNode* p) { p->SetObject("k", inner); },
       R"({"k":{"a":"x","b":2}})"},
      {"keys in byte order",
       [](PropertiesNode* p) {
         // The keys are set out of order, and the output sorts them by byte value. So "$a" (0x24)
         // comes before "B" (0x42), "_" (0x5F) and "a" (0x61), and "a" comes before "a1" because
         // it is a prefix of it.
         p->SetInt64("b", 1);
         p->SetInt64("_", 2);
         p->SetInt64("B", 3);
         p->SetInt64("$a", 4);
         p->SetInt64("a1", 5);
         p->SetInt64("a", 6);
       },
       R"({"$a":4,"B":3,"_":2,"a":6,"a1":5,"b":1})"},
      {"a later set replaces the value and type",
       [](PropertiesNode* p) {
         // Setting the same key twice makes the bool replace the string rather than add a second
         // entry.
         p->SetString("k", "old");
         p->SetBool("k", true);
       },
       R"({"k":true})"},
      {"empty", [](PropertiesNode*) {}, "{}"},
  };
  for (const JsonCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets a fresh node, so one row's keys never reach the next.
    PropertiesNode node;
    c.set(&node);
    EXPECT_EQ(node.ToJson(), c.json);
  }
}

TEST(PropertiesNodeTest, StringEscapesAreTheSevenShortOnes) {
  // Backspace and form feed never pass the string rule, but the record's other strings (the
  // distinct id) are written through the same escaping. Other control bytes, which JSON does not
  // allow as they are, take the \u form; DEL and UTF-8 stay as they are.
  std::string out;
  internal::AppendJsonString(std::string("\b\t\n\f\r\"\\/\x01\x7F\xC3\xA9", 12), &out);
  EXPECT_EQ(out, std::string("\"\\b\\t\\n\\f\\r\\\"\\\\/\\u0001\x7F\xC3\xA9\""));
}

// DateTime values are written in the machine's local time; the record's "time" stays UTC.
class LocalTimeTest : public ::testing::Test {
 protected:
  // SetUp records whether TZ was set at all, because TearDown must remove it when it was absent
  // rather than set it to some value.
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    had_tz_ = tz != nullptr;
    if (had_tz_)
      saved_tz_ = tz;
  }
  void TearDown() override {
    if (had_tz_)
      setenv("TZ", saved_tz_.c_str(), 1);
    else
      unsetenv("TZ");
    // tzset makes the C library reread TZ. Without it, later local-time conversions could keep the
    // zone the test last chose.
    tzset();
  }
  // This changes the environment of the whole process, so it belongs only inside this fixture,
  // whose TearDown puts TZ back.
  static void UseZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }

 private:
  bool had_tz_ = false;
  std::string saved_tz_;
};

TEST_F(LocalTimeTest, DateTimeIsWrittenInLocalTimeWithMilliseconds) {
  // 2026-03-04 05:06:07 UTC
  const int64_t seconds = 1772600767;
  PropertiesNode node;
  // The last argument is the millisecond part; 89 is written zero-padded to three digits as .089.
  node.SetDateTime("when", seconds, 89);

  // POSIX TZ offsets count west as positive. So "JST-9" is nine hours ahead of UTC, giving 14:06,
  // and "EST5" is five hours behind, giving 00:06 the same day.
  UseZone("UTC0");
  EXPECT_EQ(node.ToJson(), R"({"when":"2026-03-04 05:06:07.089"})");
  UseZone("JST-9");
  EXPECT_EQ(node.ToJson(), R"({"when":"2026-03-04 14:06:07.089"})");
  UseZone("EST5");
  EXPECT_EQ(node.ToJson(), R"({"when":"2026-03-04 00:06:07.089"})");
}

struct StringCase {
  const char* what;
  std::string value;
  bool accepted;
};

// The limit counts bytes, not characters. 8,188 ASCII bytes plus a four-byte character is exactly
// 8,192 bytes and passes, while 8,193 bytes fail. Tab, line feed and carriage return are the only
// control bytes accepted.
TEST(PropertiesNodeTest, StringValuesMustBeShortValidUtf8) {
  const StringCase cases[] = {
      {"8,192 bytes", std::string(8192, 'a'), true},
      {"8,192 bytes ending in a 4-byte character", std::string(8188, 'a') + "\xF0\x9F\x98\x80", true},
      {"tab, line feed, carriage return", "a\tb\nc\rd", true},
      {"largest code point U+10FFFF", "\xF4\x8F\xBF\xBF", true},
      {"last before the surrogates U+D7FF", "\xED\x9F\xBF", true},
      {"first after the surrogates U+E000", "\xEE\x80\x80", true},
      {"smallest 3-byte form U+0800", "\xE0\xA0\x80", true},
      {"empty", "", true},
      {"8,193 bytes", std::string(8193, 'a'), false},
      {"control character 0x01", "a\x01", false},
      {"NUL", std::string("a\0b", 3), false},
      {"escape 0x1B", "\x1B[0m", false},
      {"DEL 0x7F", "a\x7F", false},
      {"overlong 2-byte slash", "\xC0\xAF", false},
      {"overlong C1", "\xC1\xBF", false},
      {"overlong 3-byte", "\xE0\x80\xAF", false},
      {"overlong 4-byte", "\xF0\x80\x80\xAF", false},
      {"surrogate U+D800", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"lead byte F5", "\xF5\x80\x80\x80", false},
      {"stray continuation byte", "a\x80", false},
      {"sequence cut short at the end", "a\xE4\xB8", false},
      {"continuation missing in the middle", "\xE4\x41\xAD", false},
      {"Latin-1 byte", "caf\xE9", false},
  };
  for (const StringCase& c : cases) {
    SCOPED_TRACE(c.what);
    DiagnosticRecorder diagnostics;
    PropertiesNode node;
    EXPECT_EQ(node.SetString("text", c.value), c.accepted);
    // A refused value is not stored, so Contains follows the return value.
    EXPECT_EQ(node.Contains("text"), c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(diagnostics.lines().empty());
      continue;
    }
    ASSERT_EQ(diagnostics.lines().size(), 1u);
    // Only the length check chooses the "too long" message. Every other refusal, control bytes
    // included, is reported as invalid UTF-8, and both messages end with the whole value.
    const std::string expected = c.value.size() > 8192
                                     ? "String property 'text' is too long, value: " + c.value
                                     : "String property 'text' is not valid UTF-8 string, value: " + c.value;
    EXPECT_EQ(diagnostics.lines()[0], expected);
  }
}

// Four refusals in a row each return false and each add one diagnostic line, while the stored
// "kept" survives. The list is refused as a whole because one element is too long. NaN and
// infinity are refused as numbers and printed as "nan" and "inf".
TEST(PropertiesNodeTest, RefusedValueKeepsThePreviousOne) {
  DiagnosticRecorder diagnostics;
  PropertiesNode node;
  ASSERT_TRUE(node.SetString("k", "kept"));
  EXPECT_FALSE(node.SetString("k", "\xFF"));
  EXPECT_FALSE(node.SetStringList("k", {"fine", std::string(8193, 'x')}));
  EXPECT_FALSE(node.SetDouble("k", std::nan("")));
  EXPECT_FALSE(node.SetDouble("k", std::numeric_limits<double>::infinity()));
  EXPECT_EQ(node.ToJson(), R"({"k":"kept"})");
  ASSERT_EQ(diagnostics.lines().size(), 4u);
  EXPECT_EQ(diagnostics.lines()[2], "Number property 'k' is not a finite number, value: nan");
  EXPECT_EQ(diagnostics.lines()[3], "Number property 'k' is not a finite number, value: inf");
}

// On merge, a key present in both nodes takes the other node's value and type ("a" becomes false),
// and keys found in only one node are kept from either side.
TEST(PropertiesNodeTest, MergeLetsTheOtherNodeWin) {
  PropertiesNode base;
  base.SetString("a", "base");
  base.SetInt64("b", 1);
  PropertiesNode event;
  event.SetBool("a", false);
  event.SetString("c", "event");
  base.MergeFrom(event);
  EXPECT_EQ(base.ToJson(), R"({"a":false,"b":1,"c":"event"})");
}

}  // namespace
}  // namespace event_track
