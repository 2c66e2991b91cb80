// The build program of a stand-alone plant solver: generates its sources from "bldpar.txt"
// and the plant's data files in the working directory.
#include <array>
#include <cstdint>
#include <vector>

#include "include/vuk_types.h"
#include "tools/vuk_tools.h"

namespace {

// The sizes the generated solver is compiled with.
constexpr std::int64_t kNameLen = 8;
constexpr std::int64_t kMaxDmd = 50;
constexpr std::int64_t kMaxSplines = 50;
constexpr std::int64_t kMaxPoints = 10;
constexpr std::int64_t kMaxDiscretised = 200;
constexpr std::int64_t kDmdExtra = 0;
constexpr std::int64_t kDmdWork = 0;
constexpr std::int64_t kMaxModels = VUK_MAX_UNITS;
constexpr std::int64_t kMaxNonzeros = 500000;
constexpr std::size_t kEntryLen = 80;

}  // namespace

int main() {
  std::vector<char> dmdlst(kMaxDmd * kNameLen, ' ');
  std::vector<std::int64_t> iclass(kMaxModels, 0);
  std::vector<char> models(kMaxModels * kEntryLen, ' ');
  std::vector<char> mtype(kMaxModels * kEntryLen, ' ');
  VUK_RESMAK(&kNameLen, nullptr, &kMaxDmd, dmdlst.data(), &kMaxSplines, &kMaxPoints,
             &kMaxDiscretised, &kDmdExtra, &kDmdWork, &kMaxModels, iclass.data(), models.data(),
             mtype.data(), &kMaxNonzeros, kNameLen, kEntryLen, kEntryLen);
  return 0;
}
