// KLU with its default controls: AMD ordering of the blocks of a block-triangular form,
// partial pivoting with threshold 0.001 and scaling of the rows by their largest entry.
#include <klu.h>

#include <algorithm>
#include <cstddef>
#include <type_traits>

#include "lu_adapters.h"

namespace vuk::bench {

static_assert(std::is_same_v<SuiteSparse_long, std::int64_t>,
              "the column arrays are handed to klu_l_* without a copy");

namespace {

class Klu final : public SparseLu {
 public:
  explicit Klu(CompressedColumns& a) : a_(a), x_(static_cast<std::size_t>(a.n)) {
    klu_l_defaults(&common_);
  }
  ~Klu() override { release(); }
  Klu(const Klu&) = delete;
  Klu& operator=(const Klu&) = delete;

  void prepare_factor(std::span<const double> values) override {
    release();
    a_.set_values(values);
  }

  bool factor() override {
    symbolic_ = klu_l_analyze(a_.n, a_.start.data(), a_.row.data(), &common_);
    if (symbolic_ == nullptr) return fail("klu_l_analyze");
    numeric_ = klu_l_factor(a_.start.data(), a_.row.data(), a_.values.data(), symbolic_, &common_);
    if (numeric_ == nullptr) return fail("klu_l_factor");
    if (!check("klu_l_factor")) return false;
    entries_ = static_cast<double>(numeric_->lnz + numeric_->unz - a_.n + numeric_->nzoff);
    return true;
  }

  void prepare_refactor(std::span<const double> values) override { a_.set_values(values); }

  bool refactor() override {
    klu_l_refactor(a_.start.data(), a_.row.data(), a_.values.data(), symbolic_, numeric_, &common_);
    return check("klu_l_refactor");
  }

  void prepare_solve(std::span<const double> rhs) override {
    std::copy(rhs.begin(), rhs.end(), x_.begin());
  }

  bool solve(bool transposed) override {
    if (transposed) {
      klu_l_tsolve(symbolic_, numeric_, a_.n, 1, x_.data(), &common_);
    } else {
      klu_l_solve(symbolic_, numeric_, a_.n, 1, x_.data(), &common_);
    }
    return check(transposed ? "klu_l_tsolve" : "klu_l_solve");
  }

  std::span<const double> solution() const override { return x_; }
  double factor_entries() const override { return entries_; }

  // Smallest over largest |U(i,i)| of the current factors.
  double pivot_ratio() {
    klu_l_rcond(symbolic_, numeric_, &common_);
    return common_.rcond;
  }

 private:
  bool fail(const char* routine) {
    failure = std::string(routine) + " status " + std::to_string(common_.status);
    return false;
  }
  bool check(const char* routine) {
    if (common_.status < KLU_OK) return fail(routine);
    if (common_.status == KLU_SINGULAR) remark(std::string(routine) + ": singular");
    return true;
  }
  void release() {
    if (numeric_ != nullptr) klu_l_free_numeric(&numeric_, &common_);
    if (symbolic_ != nullptr) klu_l_free_symbolic(&symbolic_, &common_);
  }

  CompressedColumns& a_;
  std::vector<double> x_;
  klu_l_common common_{};
  klu_l_symbolic* symbolic_ = nullptr;
  klu_l_numeric* numeric_ = nullptr;
  double entries_ = 0.0;
};

}  // namespace

std::unique_ptr<SparseLu> make_klu(CompressedColumns& a) {
  return std::make_unique<Klu>(a);
}

bool klu_finds_nonsingular(CompressedColumns& a, std::span<const double> values) {
  Klu klu(a);
  klu.prepare_factor(values);
  return klu.factor() && klu.remarks().empty() && klu.pivot_ratio() > 1e-14;
}

std::string klu_version() {
  return "KLU " + std::to_string(KLU_MAIN_VERSION) + "." + std::to_string(KLU_SUB_VERSION) + "." +
         std::to_string(KLU_SUBSUB_VERSION);
}

}  // namespace vuk::bench
