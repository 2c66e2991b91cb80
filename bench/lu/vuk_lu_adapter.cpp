// The library's sparse LU, called as the library's own basis factorisation calls it.
#include <algorithm>
#include <array>
#include <cstddef>

#include "linalg/vuk_linalg.h"
#include "lu_adapters.h"
#include "options/vuk_options.h"
#include "platform/sparse/ma48.h"
#include "platform/sparse/vukprt.h"

namespace vuk::bench {

namespace {

using i64 = std::int64_t;

constexpr i64 kFreshWorkReference = 100000000;

class VukLu final : public SparseLu {
 public:
  explicit VukLu(const PlantMatrix& m)
      : m_(m),
        n_(m.n),
        ne_(m.entries()),
        la_(std::max<i64>(m.entries(), 1)),
        a_(static_cast<std::size_t>(la_)),
        irn_(static_cast<std::size_t>(la_)),
        jcn_(static_cast<std::size_t>(la_)),
        keep_(static_cast<std::size_t>(2 * n_)),
        iw_(static_cast<std::size_t>(n_)),
        rhs_(static_cast<std::size_t>(n_)),
        x_(static_cast<std::size_t>(n_)) {
    // The controls the library's QP basis uses: its option defaults through its own set-up
    // (threshold 0.1, search limit 15, density switch 0.7).
    VUK_SETDEF();
    VUK_SETLUP(icntl_.data(), cntl_.data());
    // The driver reports every INFO(1) itself; messages would only interleave with its table.
    icntl_[2] = 0;
  }

  void prepare_factor(std::span<const double> values) override {
    // The analysis packs IRN in place and may reorder, so each one starts from fresh copies.
    for (std::size_t e = 0; e < m_.row.size(); ++e) {
      irn_[e] = m_.row[e] + 1;
      jcn_[e] = m_.col[e] + 1;
    }
    std::copy(values.begin(), values.end(), a_.begin());
    // Any factorisation may use at most word 5 times word 4 of VUKPRT factor words; like the
    // library's basis factorisation, a fresh one starts from a reference too large to bind.
    VUKPRT.analysis_threshold = 2.0;
    VUKPRT.work_reference = kFreshWorkReference;
  }

  bool factor() override {
    i64 job = 1;
    MA48ADI(&n_, &n_, &ne_, &job, &la_, a_.data(), irn_.data(), jcn_.data(), keep_.data(),
            cntl_.data(), icntl_.data(), iw_.data(), info_.data(), rinfo_.data());
    if (!check("MA48ADI")) return false;
    MA48BDI(&n_, &n_, &ne_, &job, &la_, a_.data(), irn_.data(), jcn_.data(), keep_.data(),
            cntl_.data(), icntl_.data(), w_.data(), iw_.data(), info_.data(), rinfo_.data());
    if (!check("MA48BDI JOB 1")) return false;
    fresh_words_ = info_[3];
    return true;
  }

  void prepare_refactor(std::span<const double> values) override {
    std::copy(values.begin(), values.end(), a_.begin());
    // A refactorisation may use at most twice the factor words of the fresh one.
    VUKPRT.analysis_threshold = 2.0;
    VUKPRT.work_reference = fresh_words_;
  }

  bool refactor() override {
    ++refactorisations_;
    i64 job = 2;
    MA48BDI(&n_, &n_, &ne_, &job, &la_, a_.data(), irn_.data(), jcn_.data(), keep_.data(),
            cntl_.data(), icntl_.data(), w_.data(), iw_.data(), info_.data(), rinfo_.data());
    if (!check("MA48BDI JOB 2")) {
      failure += " in refactorisation " + std::to_string(refactorisations_);
      return false;
    }
    if (job == 1) remark("MA48BDI JOB 2 fell back to a normal factorisation");
    return true;
  }

  void prepare_solve(std::span<const double> rhs) override {
    std::copy(rhs.begin(), rhs.end(), rhs_.begin());
  }

  bool solve(bool transposed) override {
    const i64 trans = transposed ? -1 : 0;
    const i64 job = 1;
    MA48CDI(&n_, &n_, &trans, &job, &la_, a_.data(), irn_.data(), keep_.data(), cntl_.data(),
            icntl_.data(), rhs_.data(), x_.data(), error_.data(), w_.data(), iw_.data(),
            info_.data());
    return check(transposed ? "MA48CDI TRANS -1" : "MA48CDI TRANS 0");
  }

  std::span<const double> solution() const override { return x_; }
  double factor_entries() const override { return static_cast<double>(fresh_words_); }

 private:
  bool check(const char* routine) {
    if (info_[0] < 0) {
      failure = std::string(routine) + " INFO(1) = " + std::to_string(info_[0]);
      if (info_[0] == -33) failure += ", INFO(4) = " + std::to_string(info_[3]);
      return false;
    }
    if (info_[0] > 0) remark(std::string(routine) + " INFO(1) = " + std::to_string(info_[0]));
    return true;
  }

  const PlantMatrix& m_;
  i64 n_, ne_, la_;
  std::vector<double> a_;
  std::vector<i64> irn_, jcn_, keep_, iw_;
  std::vector<double> rhs_, x_;
  std::array<double, 1> w_{};  // the library keeps its own work space
  std::array<double, VUK_MA48_LCNTL> cntl_{};
  std::array<i64, VUK_MA48_LICNTL> icntl_{};
  std::array<i64, VUK_MA48_LINFO> info_{};
  std::array<double, VUK_MA48_LRINFO> rinfo_{};
  std::array<double, VUK_MA48_LERROR> error_{};
  i64 fresh_words_ = 0;
  i64 refactorisations_ = 0;
};

}  // namespace

std::unique_ptr<SparseLu> make_vuk_lu(const PlantMatrix& m) {
  return std::make_unique<VukLu>(m);
}

}  // namespace vuk::bench
