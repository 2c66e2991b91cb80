// One interface over the three sparse LU codes the driver compares: the library's own (through
// its exported MA48 routines), KLU and UMFPACK (their 64-bit variants, klu_l_* and
// umfpack_dl_*).
//
// Each phase is split into an untimed preparation (copies of what the phase overwrites,
// freeing old factors) and the timed call itself.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "plant_matrices.h"

namespace vuk::bench {

// The matrix compressed by columns, rows sorted within each column, as KLU and UMFPACK take
// it; POSITION maps each coordinate entry to its place, so that new values need no new pattern.
struct CompressedColumns {
  explicit CompressedColumns(const PlantMatrix& m);
  void set_values(std::span<const double> entry_values);

  std::int64_t n;
  std::vector<std::int64_t> start, row, position;
  std::vector<double> values;
};

class SparseLu {
 public:
  virtual ~SparseLu() = default;

  // Fresh analysis and factorisation of the values last prepared.
  virtual void prepare_factor(std::span<const double> values) = 0;
  virtual bool factor() = 0;
  // Factorisation of new values on the pattern and pivot sequence of the last one.
  virtual void prepare_refactor(std::span<const double> values) = 0;
  virtual bool refactor() = 0;
  // Solve with A (or A' when TRANSPOSED) for the right-hand side last prepared.
  virtual void prepare_solve(std::span<const double> rhs) = 0;
  virtual bool solve(bool transposed) = 0;
  virtual std::span<const double> solution() const = 0;

  // Entries of L and U (off-diagonal blocks of a block-triangular form included) of the last
  // fresh factorisation.
  virtual double factor_entries() const = 0;

  // Why the last call failed.
  std::string failure;
  // What calls that succeeded warned of, each with the number of calls that did.
  const std::vector<std::pair<std::string, int>>& remarks() const { return remarks_; }

 protected:
  void remark(const std::string& text);

 private:
  std::vector<std::pair<std::string, int>> remarks_;
};

std::unique_ptr<SparseLu> make_vuk_lu(const PlantMatrix& m);
std::unique_ptr<SparseLu> make_klu(CompressedColumns& a);
std::unique_ptr<SparseLu> make_umfpack(CompressedColumns& a);

// Whether KLU factorises the matrix with these values without a zero pivot and with a
// reciprocal pivot ratio (smallest over largest |U(i,i)|) above 1e-14.
bool klu_finds_nonsingular(CompressedColumns& a, std::span<const double> values);

// Names and versions of the reference libraries, as their headers give them.
std::string klu_version();
std::string umfpack_version();

}  // namespace vuk::bench
