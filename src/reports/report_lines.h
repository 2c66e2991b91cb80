// Shared pieces of the solver report's blocks: the edit descriptors its lines use, the
// one-write-one-route block, the display conversion of one position and the checked reads of
// the caller's arrays that the tables index with numbers taken from other arrays.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "host/letter_array.h"
#include "include/vuk_types.h"
#include "runtime/message_router.h"

namespace vuk::reports {

// nX.
std::string blanks(int n);
// 1P,Gw.d and 1P,Dw.d, and their appending forms for rows built in place.
std::string g(double v, int w, int d);
std::string d(double v, int w, int digits);
void append_g(std::string& out, double v, int w, int d);
void append_d(std::string& out, double v, int w, int digits);

// The residual row: I6, 1X, A40, 4X, the value's text (A12), 4X, the price as 1P,D12.5.
std::string residual_row(i64 number, std::string_view text, std::string_view value, double price);
// The same row with the value as 1P,D12.5, built in out.
void residual_row(std::string& out, i64 number, std::string_view text, double value, double price);

// One block: the lines into the shared message buffer from line 1 on, then routed.
void send_block(std::string_view channels, const std::vector<std::string>& lines);
// The rows of a long table, routed as blocks of up to 39 lines rather than one message per
// row: the units receive the same lines in the same order. Whatever is left goes out when the
// writer is flushed or destroyed. A row is built in row() and handed over by add().
class RowWriter {
 public:
  explicit RowWriter(std::string_view channels) : channels_(channels) {}
  RowWriter(const RowWriter&) = delete;
  RowWriter& operator=(const RowWriter&) = delete;
  ~RowWriter() { flush(); }
  // The next row, empty, in storage kept from earlier rows.
  std::string& row() {
    std::string& r = rows_[static_cast<std::size_t>(count_)];
    r.clear();
    return r;
  }
  void add();
  void add(std::string_view row);
  void flush();

 private:
  // A message of every buffer line writes its first line alone, so a block stays one short.
  static constexpr int kRows = kMessageLines - 1;
  std::string channels_;
  std::array<std::string, kRows> rows_;
  int count_ = 0;
};

// The block on CHANNELS and, when the report file is switched on, its copy on "RPT".
void send_with_copy(std::string_view channels, const std::vector<std::string>& lines);
bool report_file_on();

// Blanks as long as an element of `size` characters (up to 256).
std::string_view blank_element(flen size);
// A table entry of a character array: element i, or blanks when i is outside 1..count.
inline std::string_view element_or_blank(const host::LetterArray<const char>& a, i64 i, i64 count) {
  if (i >= 1 && i <= count) return a.element(i);
  return blank_element(a.element(1).size());
}

// The display data of one position and the switch of the conversion (the embedded flag).
struct Display {
  double scale = 1.0;
  i64 code = 0;
  i64 source = 1;
  i64 on = 0;
  // Values (offsets apply) and a difference (factor only).
  double value(double v) const { return on == 1 ? converted_value(v) : v; }
  double difference(double v) const { return on == 1 ? converted_difference(v) : v; }

 private:
  double converted_value(double v) const;
  double converted_difference(double v) const;
};

}  // namespace vuk::reports
