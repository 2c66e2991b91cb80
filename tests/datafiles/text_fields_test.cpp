#include "datafiles/text_fields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace vuk::datafiles {
namespace {

struct IntFieldCase {
  std::string_view field;
  bool ok;
  i64 value;
};

// Integer fields as the run-time reads them: blanks anywhere are ignored, an empty field is 0,
// a sign only in front, and anything else or a value beyond 64 bits is refused.
TEST(TextFields, IntegerFieldsReadAsTheRunTimeReadsThem) {
  const IntFieldCase cases[] = {
      {"", true, 0},
      {"          ", true, 0},
      {"        42", true, 42},
      {"  -  4 2 ", true, -42},
      {"+7", true, 7},
      {"\t12", true, 12},
      {"-0", true, 0},
      {"-9223372036854775808", true, INT64_MIN},
      {"9223372036854775807", true, INT64_MAX},
      {"9223372036854775808", false, 0},
      {"-9223372036854775809", false, 0},
      {"+", false, 0},
      {"  -  ", false, 0},
      {"1-", false, 0},
      {"1.5", false, 0},
      {"**********", false, 0},
      {"12a", false, 0},
      {std::string_view("1\0", 2), false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "field '" << c.field << "'");
    i64 value = -1;
    EXPECT_EQ(read_int_field(c.field, value), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
  }
}

}  // namespace
}  // namespace vuk::datafiles
