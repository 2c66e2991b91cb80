// The checks of a plant's files that the build runs before it writes anything and that a
// built solver's start can run again: the models' own layouts (a collocation model's MCD
// file) for the connection file's check.
#pragma once

#include <optional>
#include <string_view>

#include "datafiles/cxn_file.h"
#include "datafiles/model_list.h"
#include "include/vuk_types.h"

namespace vuk::tools {

// Whether <DIR><NAME>.<EXT> is there, matched as the file layer opens it, asked through UNIT
// (the data unit unless given). A blank DIR stands for none.
bool data_file_exists(std::string_view dir, std::string_view name, std::string_view ext,
                      i64 unit = -1);

// The class by which the generated dispatcher calls model NAME given CLASS_WORD (any case; the
// library's own models are called as analytic models whatever their word); 0 for a word it
// does not know. VUKMSD and NOTMSD are one class.
i64 dispatcher_class(std::string_view name, std::string_view class_word);

// Whether the dispatcher calls model NAME of CLASS_WORD as a collocation model (DMDSTD,
// DMDMSD).
bool is_collocation_class(std::string_view name, std::string_view class_word);

// The layout that a collocation model takes from its MCD file in the folder of option MDIR;
// none for any other model, and for a file that does not serve (the build refuses it, the
// model's set-up reports it).
std::optional<datafiles::OwnLayout> collocation_layout_of(const datafiles::ModelEntry& model);

}  // namespace vuk::tools

#include <span>
#include <string>
#include <vector>

#include "tools/work_lengths.h"

namespace vuk::tools {

// A plant of the build and the model list entries its MPD file gives ("NAME, CLASS").
struct PlantModels {
  std::string plant;
  std::vector<std::string> entries;
};

// A file the build generates and the template it is generated from.
struct Generated {
  std::string template_name, output;
};

// Each template can be read on UNIT and names itself in a "generated from <template>" line
// among its leading comment lines, which its output copies; an output that is there already
// holds that line (one without it is not the build's to write over). 0, or -1 after a box.
i64 check_generated_files(i64 unit, std::span<const Generated> files);

// The names that the build generates routines or files under: the outputs' stems and the
// program units and common blocks that the templates define, upper-cased.
std::vector<std::string> reserved_names(i64 unit, std::span<const Generated> files);

// The models' names as the generated dispatcher takes them (upper-cased): Fortran names of at
// most LONGEST characters, none of the RESERVED names, no two that agree in their first eight
// characters but differ, no name of two classes; no plant named as a RESERVED name. 0, or -1
// after a box that names the MPD file, the class line and the name or names.
i64 check_model_names(std::span<const PlantModels> plants, i64 longest,
                      std::span<const std::string> reserved);

// Each collocation model's MCD file (in the folder of option MDIR) reads, and lays out no
// more than the collocation driver is built for (NSI splines, NTM points to a spline, NYMAX
// discretised variables); a model of another class has no MCD file. 0, or -1 after a box
// that names the MCD file and its line.
i64 check_collocation_files(std::span<const PlantModels> plants, i64 nsi, i64 ntm, i64 nymax);

// The dispatcher's analytic-derivative work of ANALYTIC_WORK reals fits its eight columns; the
// work arrays of the main program of PLANT, from IN when there is one, fit their ten columns,
// and with that work they fit the static storage of a program. 0, or -1 after a box that
// names the option, or N, M, Nz and the length.
i64 check_work_lengths(std::string_view plant, const std::optional<WorkInputs>& in,
                       i64 analytic_work);

}  // namespace vuk::tools
