// What the build and a built solver's start check in a plant's sparsity and connection files
// beyond their sizes: the build refuses a plant whose files break what the solver relies on,
// and the solver's start refuses the same files when they were changed after the build.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "include/vuk_types.h"

namespace vuk::tools {

// Checks the MSD file of plant PLANT in the working directory against N, M and NZ (when it
// exists) and its connection file against the MPD file's NCLASS class lines and MODELS entries
// (when it exists). NCXN gets the connection file's number of connection equations, 0 without
// one. 0 when all holds, -1 after the box that names the file, the entry and the fault.
i64 check_plant_content(std::string_view plant, i64 nclass, i64 n, i64 m, i64 nz,
                        std::span<const std::string> models, i64& ncxn);

}  // namespace vuk::tools
