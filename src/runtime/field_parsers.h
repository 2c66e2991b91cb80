// Option-string parsers (keyword words, "key (qualifier) = value" fields) and %NAME%
// substitution of SET symbols. The parsers return positions into the caller's text and
// never copy it; problems are reported in a message box and counted in the caller's NERR.
// Every routine here is exported; the declarations are in runtime/vuk_runtime.h.
#pragma once

#include <string>

#include "include/vuk_types.h"
#include "runtime/symbol_store.h"
#include "runtime/vuk_runtime.h"

namespace vuk::runtime {

// While one lives, the parsers' boxes name this file where they would name the current
// model: a reader of a keyword file is not processing a model, and its lines are the file's.
class FieldSource {
 public:
  explicit FieldSource(std::string file);
  ~FieldSource();
  FieldSource(const FieldSource&) = delete;
  FieldSource& operator=(const FieldSource&) = delete;

 private:
  std::string previous_;
};

}  // namespace vuk::runtime
