/*
 * Tests the lookup of built-in resources by name and type. It checks that matching ignores case,
 * that the settings text holds the expected elements, that a NUL follows the bytes, that misses
 * give an empty result, and that an executable resource starts with an ELF header.
 */
#include "platform/resource.h"

#include <gtest/gtest.h>

#include <string_view>

namespace platform {
namespace {

// Views the resource bytes as characters so substring searches can run; the view points into the
// same bytes and lasts only as long as they do.
std::string_view AsText(ResourceBytes bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

TEST(ResourceTest, BuiltInSettingsFoundByTypeAndNameWithoutRegardToCase) {
  for (auto [name, type] : {std::pair{L"CUSTOM_SETTING", L"XML"}, std::pair{L"custom_setting", L"xml"},
                            std::pair{L"Custom_Setting", L"Xml"}}) {
    SCOPED_TRACE(testing::Message() << "name/type variant");
    auto bytes = FindResource(name, type);
    ASSERT_TRUE(bytes.has_value());
    std::string_view text = AsText(*bytes);
    EXPECT_NE(text.find("<Root>"), std::string_view::npos);
    EXPECT_NE(text.find("<tamber_installer_win value=\"CorvaneDownloaderWindow\"/>"), std::string_view::npos);
    // The bytes are followed by a NUL so that text resources read as C strings.
    EXPECT_EQ(bytes->data()[bytes->size()], 0);
  }
}

TEST(ResourceTest, BuiltInSettingsHoldRotationalTwiceAndTheUnreadKeys) {
  auto bytes = FindResource(L"CUSTOM_SETTING", kResourceTypeXml);
  ASSERT_TRUE(bytes.has_value());
  std::string_view text = AsText(*bytes);
  size_t first = text.find("<Rotational");
  ASSERT_NE(first, std::string_view::npos);
  // Searching again from first + 1 skips the match already found, so this only succeeds when a
  // second Rotational element exists.
  EXPECT_NE(text.find("<Rotational", first + 1), std::string_view::npos);
  EXPECT_NE(text.find("has_multiplayer"), std::string_view::npos);
  EXPECT_NE(text.find("check_language"), std::string_view::npos);
}

TEST(ResourceTest, MissingNameOrWrongTypeFindsNothing) {
  EXPECT_FALSE(FindResource(L"NO_SUCH_RESOURCE", kResourceTypeXml).has_value());
  // The same name under another type misses, so a match needs both the name and the type.
  EXPECT_FALSE(FindResource(L"CUSTOM_SETTING", kResourceTypeApp).has_value());
  EXPECT_FALSE(FindResource(L"CUSTOM_SETTING", kResourceTypeSkinImage).has_value());
}

TEST(ResourceTest, EmbeddedSevenZipToolIsAnExecutableImage) {
  auto bytes = FindResource(L"un7za", L"app");
  ASSERT_TRUE(bytes.has_value());
  // This stops the test before first(4) could read past a shorter resource.
  ASSERT_GT(bytes->size(), 4u);
  EXPECT_EQ(AsText(bytes->first(4)),
            "\x7f"
            "ELF");
}

}  // namespace
}  // namespace platform
