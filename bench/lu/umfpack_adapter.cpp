// UMFPACK with its default controls, except that the solves do no iterative refinement, so
// that they do the same work as the other two codes' solves.
#include <umfpack.h>

#include <algorithm>
#include <array>
#include <cstddef>

#include "lu_adapters.h"

namespace vuk::bench {

namespace {

class Umfpack final : public SparseLu {
 public:
  explicit Umfpack(CompressedColumns& a)
      : a_(a), rhs_(static_cast<std::size_t>(a.n)), x_(static_cast<std::size_t>(a.n)) {
    umfpack_dl_defaults(control_.data());
    control_[UMFPACK_IRSTEP] = 0;
  }
  ~Umfpack() override {
    release_numeric();
    if (symbolic_ != nullptr) umfpack_dl_free_symbolic(&symbolic_);
  }
  Umfpack(const Umfpack&) = delete;
  Umfpack& operator=(const Umfpack&) = delete;

  void prepare_factor(std::span<const double> values) override {
    release_numeric();
    if (symbolic_ != nullptr) umfpack_dl_free_symbolic(&symbolic_);
    a_.set_values(values);
  }

  bool factor() override {
    const SuiteSparse_long status =
        umfpack_dl_symbolic(a_.n, a_.n, a_.start.data(), a_.row.data(), a_.values.data(),
                            &symbolic_, control_.data(), info_.data());
    if (!check("umfpack_dl_symbolic", status)) return false;
    if (!numeric("umfpack_dl_numeric")) return false;
    SuiteSparse_long lnz = 0, unz = 0, rows = 0, cols = 0, diagonal = 0;
    umfpack_dl_get_lunz(&lnz, &unz, &rows, &cols, &diagonal, numeric_);
    entries_ = static_cast<double>(lnz + unz - a_.n);
    return true;
  }

  void prepare_refactor(std::span<const double> values) override {
    release_numeric();
    a_.set_values(values);
  }

  bool refactor() override { return numeric("umfpack_dl_numeric on the old symbolic"); }

  void prepare_solve(std::span<const double> rhs) override {
    std::copy(rhs.begin(), rhs.end(), rhs_.begin());
  }

  bool solve(bool transposed) override {
    const SuiteSparse_long status = umfpack_dl_solve(
        transposed ? UMFPACK_At : UMFPACK_A, a_.start.data(), a_.row.data(), a_.values.data(),
        x_.data(), rhs_.data(), numeric_, control_.data(), info_.data());
    return check(transposed ? "umfpack_dl_solve UMFPACK_At" : "umfpack_dl_solve UMFPACK_A", status);
  }

  std::span<const double> solution() const override { return x_; }
  double factor_entries() const override { return entries_; }

 private:
  bool numeric(const char* routine) {
    const SuiteSparse_long status =
        umfpack_dl_numeric(a_.start.data(), a_.row.data(), a_.values.data(), symbolic_, &numeric_,
                           control_.data(), info_.data());
    return check(routine, status);
  }
  bool check(const char* routine, SuiteSparse_long status) {
    if (status < UMFPACK_OK) {
      failure = std::string(routine) + " status " + std::to_string(status);
      return false;
    }
    if (status > UMFPACK_OK) remark(std::string(routine) + " status " + std::to_string(status));
    return true;
  }
  void release_numeric() {
    if (numeric_ != nullptr) umfpack_dl_free_numeric(&numeric_);
  }

  CompressedColumns& a_;
  std::vector<double> rhs_, x_;
  std::array<double, UMFPACK_CONTROL> control_{};
  std::array<double, UMFPACK_INFO> info_{};
  void* symbolic_ = nullptr;
  void* numeric_ = nullptr;
  double entries_ = 0.0;
};

}  // namespace

std::unique_ptr<SparseLu> make_umfpack(CompressedColumns& a) {
  return std::make_unique<Umfpack>(a);
}

std::string umfpack_version() {
  return "UMFPACK " + std::to_string(UMFPACK_MAIN_VERSION) + "." +
         std::to_string(UMFPACK_SUB_VERSION) + "." + std::to_string(UMFPACK_SUBSUB_VERSION);
}

}  // namespace vuk::bench
