// In-place gather X(i) = X(|Q(i)|) by following the cycles of Q, with one real of extra
// storage; brings basis solves from the package's row order into working-list order.
#include <cstdlib>

#include "linalg/lu_messages.h"
#include "linalg/vuk_linalg.h"

using vuk::Array1;
using vuk::i64;

namespace {

constexpr i64 kNotPermutation = -145;

void send_not_permutation() {
  vuk::linalg::send_lines("OUT", {" Possible infinite loop in sorting routine.",
                                  " The integer vector provided to this routine is not "
                                  "in an allowable form.",
                                  " Please call Quelmar Technologyand report the error message."});
}

}  // namespace

extern "C" void COLSRT(const i64* n, i64* p, const i64* q, double* x, i64* status) {
  const i64 size = *n;
  if (size <= 0) return;
  const Array1<i64> pos(p);
  const Array1<const i64> target(q);
  const Array1<double> v(x);

  // An index outside 1..n would be followed out of the arrays: refuse it before moving.
  for (i64 i = 1; i <= size; ++i) {
    const i64 t = std::llabs(target(i));
    if (t < 1 || t > size) {
      *status = kNotPermutation;
      send_not_permutation();
      return;
    }
  }

  // A negative entry marks a position not yet visited. A repeated index never closes its
  // cycle; the move limit stops it, since no cycle of a permutation needs n moves.
  const double limit = static_cast<double>(size) * static_cast<double>(size);
  for (i64 i = 1; i <= size; ++i) pos(i) = -std::llabs(target(i));

  i64 start = 1;
  for (;;) {
    const double saved = v(start);
    pos(start) = std::llabs(pos(start));
    i64 cur = start;
    i64 next = pos(start);
    double moves = 0.0;
    while (next != start) {
      moves += 1.0;
      v(cur) = v(next);
      cur = next;
      pos(cur) = std::llabs(pos(cur));
      next = pos(cur);
      if (moves >= limit) {
        *status = kNotPermutation;
        send_not_permutation();
        return;
      }
      if (next == start) v(cur) = saved;
    }
    do {
      if (++start > size) return;
    } while (pos(start) > 0);
  }
}
