// Hooks of the on-line and off-line cycle events: the sleep and wake-up conversations on the
// console and the empty notification hooks.
#include <initializer_list>
#include <string>
#include <string_view>

#include "host/vuk_host.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "runtime/message_router.h"
#include "runtime/vuk_runtime.h"

namespace ft = vuk::fortran;
using vuk::flen;
using vuk::i64;

namespace {

constexpr std::string_view kBegin = " Begin hibernation.";
constexpr std::string_view kPressReturn = " Press <RETURN> to continue.";
constexpr std::string_view kFinished = " Finished cycle... Scheduler alerted.";
constexpr std::string_view kAskStatus = " Please enter the STATUS (0=stop, 1=continue) ";

// A question kept on its line: the text made into a run-time format that the platform adapts,
// then written into the message buffer.
std::string question_line(std::string_view text) {
  std::string fmt = "('" + std::string(text) + "',$)";
  i64 length = 0;
  GENFMT(fmt.data(), &length, fmt.size());
  const ft::FormatResult out = ft::format(std::string_view(fmt).substr(0, length), {});
  return out.records.empty() ? std::string() : out.records.front();
}

// Routes the lines as the whole message: lines left over in the buffer are not shown with them.
void show(std::string_view channels, std::initializer_list<std::string_view> lines) {
  const i64 all = kMessageLines;
  VUK_WRITE("INIT", &VUK_WRITECMN.line[0][0], &all, 4, kMessageWidth);
  vuk::send_message(channels, lines);
}

// Waits for one line of input; end of input or a failed read ends the wait as well.
void wait_for_return() {
  std::string ignored;
  ft::read_record(ft::kStdinUnit, ignored);
}

// Reads the status in free form. No answer (end of input or a record that is no integer)
// counts as 0, stop, so that a closed console never keeps the cycle going.
i64 read_status() {
  i64 value = 0;
  if (ft::read_integer(ft::kStdinUnit, value) != ft::kOk) return 0;
  return value;
}

}  // namespace

extern "C" {

void MVDONL() {}

void VUKSCH(const i64*, const i64*, const char*, const i64*, const i64*, flen) {}

void VUK_BASONL(void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*,
                void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*,
                void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, flen, flen,
                flen) {}

void SLPONL(const i64*, const i64*, const i64*) {
  SYSCLR();
  show("STD", {kBegin, question_line(kPressReturn)});
  wait_for_return();
}

void WKPONL(const i64*, i64* status) {
  show("STD", {"", "", kFinished});
  show("STD", {question_line(kAskStatus)});
  *status = read_status();
}

void VUK_SLPOFL() {
  VUK_CLRSCRN();
  show("STD", {kBegin, kPressReturn});
  wait_for_return();
}

void VUK_WKPOFL(const i64*, i64* status) {
  show("OUT", {"", "", kFinished, kAskStatus});
  *status = read_status();
}

}  // extern "C"
