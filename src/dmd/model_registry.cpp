// The DMD model registry: turns the dispatcher's model name into the model's column index,
// registers new names at set-up and records the DMD model path of the last registered one.
#include "dmd/model_registry.h"

#include <array>
#include <string>
#include <string_view>

#include "dmd/dmd_messages.h"
#include "dmd/vuk_dmd.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "platform/fortran/format.h"
#include "runtime/strings.h"

namespace vuk::dmd {
namespace {

constexpr i64 kCapacity = VUK_DMD_MAX_MODELS;
constexpr flen kNameLen = VUK_DMD_NAME_LEN;

struct Registry {
  std::array<std::string, kCapacity> names;
  i64 count = 0;
  bool called = false;
  i64 std_unit = 0;
};

Registry& registry() {
  static Registry r;
  return r;
}

// The model name of a dispatcher's name: the text after its first "$", left-trimmed,
// lower-cased and cut or padded to 32 characters.
std::string model_name(std::string_view mdlnam) {
  const std::size_t dollar = mdlnam.find('$');
  const std::string_view after =
      dollar == std::string_view::npos ? mdlnam : mdlnam.substr(dollar + 1);
  return fpad(runtime::lower(runtime::ltrim(after)), kNameLen);
}

i64 find(const Registry& r, const std::string& name) {
  for (i64 i = 1; i <= r.count; ++i)
    if (r.names[i - 1] == name) return i;
  return 0;
}

void message(const Registry& r, const std::vector<std::string>& texts) {
  std::vector<std::string> lines{""};
  for (const std::string& text : texts) lines.push_back(std::string(kIndent) + text);
  write_lines({r.std_unit}, lines);
}

void maximum_message(const Registry& r, i64 mdl) {
  message(r, {"ERROR retrun from DMD system: Maximum number of DMD",
              "models exceeds maximum number of VUK models: ",
              "Maximum number of DMD models = " + fortran::fmt_i(mdl, 4),
              "Maximum number of VUK models = " + fortran::fmt_i(kCapacity, 4)});
}

void plant_message(const Registry& r, i64 index, i64 mdl, const std::string& name) {
  message(r,
          {"ERROR retrun from DMD system: Number of DMD ",
           "models in the plant exceeds the maximum allowed: ",
           "DMD model index              = " + fortran::fmt_i(index, 4),
           "Maximum number of DMD models = " + fortran::fmt_i(mdl, 4), "DMD Model name: " + name});
}

// The DMD model path: the model directory followed directly by the name, 80 characters.
void set_model_path(const std::string& name) {
  std::string path = fpad(runtime::ltrim(options::opt_char("MDIR", sizeof VUK_OPTIME.dmd_path)),
                          sizeof VUK_OPTIME.dmd_path);
  const flen length = ftext_len(path);
  path = fpad(path.substr(0, length) + name, sizeof VUK_OPTIME.dmd_path);
  fassign(VUK_OPTIME.dmd_path, sizeof VUK_OPTIME.dmd_path, path);
  VUK_OPTIME.dmd_path_length = static_cast<i64>(ftext_len(path)) + 1;
}

}  // namespace

void reset_model_registry() {
  registry() = Registry{};
}

}  // namespace vuk::dmd

extern "C" void DMDIDX(const char* mdlnam, vuk::i64* im, const vuk::i64* mdl, vuk::i64* info,
                       size_t mdlnam_len) {
  using namespace vuk::dmd;
  Registry& r = registry();
  if (!r.called) {
    r.called = true;
    r.std_unit = vuk::options::opt_int("STD");
    if (*mdl > kCapacity) {
      maximum_message(r, *mdl);
      *info = -1;
      return;
    }
  }
  const std::string name = model_name(vuk::fview(mdlnam, mdlnam_len));
  *im = find(r, name);
  if (*info != 1) {
    if (*im == 0) {
      message(r, {"ERROR return from DMD system: Model not found", "Did not find model " + name,
                  "in list of DMD models."});
      *info = -1;
    }
    return;
  }
  if (*im != 0) return;
  // A refused registration leaves the count and the stored names as they were.
  if (r.count + 1 > *mdl) {
    plant_message(r, r.count + 1, *mdl, name);
    *info = -1;
    return;
  }
  if (r.count + 1 > kCapacity) {
    maximum_message(r, *mdl);
    *info = -1;
    return;
  }
  r.names[r.count] = name;
  *im = ++r.count;
  set_model_path(name);
}
