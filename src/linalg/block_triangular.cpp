// Block lower-triangular form of a square pattern: the strongly connected components of its
// directed graph (an edge from node i to each column of row i), found by Tarjan's depth-first
// search without recursion.
#include "linalg/vuk_linalg.h"

using vuk::Array1;
using vuk::i64;

extern "C" {

void VUK_MC13D(const i64* n, const i64* icn, const i64* licn, const i64* ip, const i64* lenr,
               i64* ior, i64* ib, i64* num, i64* iw) {
  if (*n <= 0) {
    *num = 0;
    return;
  }
  Array1<i64> w(iw);
  VUK_MC13E(n, icn, licn, ip, lenr, ior, ib, num, w.at(1), w.at(*n + 1), w.at(2 * *n + 1));
}

// The node stack lives at the end of IB, growing downward (IB(N) is its bottom), while the
// block starts fill IB from the front; they cannot meet, since every node is either on the
// stack or already in a block. While the search runs, IOR holds for each node the count of
// its edges still to scan, taken from the row's end (negative: all scanned). A node's NUMB is
// its depth on the stack while it is there, then its final position; LOWL of a node placed in
// a block is N + 1, so that edges into finished blocks never lower a low-link.
void VUK_MC13E(const i64* n_, const i64* icn_, const i64* /*licn*/, const i64* ip_,
               const i64* lenr_, i64* ior_, i64* ib_, i64* num, i64* lowl_, i64* numb_,
               i64* prev_) {
  const i64 n = *n_;
  *num = 0;
  if (n <= 0) return;
  Array1<const i64> icn(icn_), ip(ip_), lenr(lenr_);
  Array1<i64> arp(ior_), ib(ib_), lowl(lowl_), numb(numb_), prev(prev_);

  i64 icnt = 0;
  for (i64 j = 1; j <= n; ++j) {
    numb(j) = 0;
    arp(j) = lenr(j) - 1;
  }

  for (i64 isn = 1; isn <= n && icnt < n; ++isn) {
    if (numb(isn) != 0) continue;
    i64 iv = isn;
    i64 ist = 1;
    lowl(iv) = 1;
    numb(iv) = 1;
    ib(n) = iv;
    // Each pass pushes a node, or backtracks by one, or ends the tree: at most 2N - 1 passes.
    for (i64 pass = 1; pass <= 2 * n - 1; ++pass) {
      if (arp(iv) >= 0) {
        const i64 row_end = ip(iv) + lenr(iv) - 1;
        i64 w = 0;
        for (i64 pos = row_end - arp(iv); pos <= row_end; ++pos) {
          const i64 next = icn(pos);
          if (numb(next) == 0) {
            arp(iv) = row_end - pos - 1;
            w = next;
            break;
          }
          if (lowl(next) < lowl(iv)) lowl(iv) = lowl(next);
        }
        if (w != 0) {
          prev(w) = iv;
          iv = w;
          ++ist;
          lowl(iv) = ist;
          numb(iv) = ist;
          ib(n + 1 - ist) = iv;
          continue;
        }
        arp(iv) = -1;
      }

      if (lowl(iv) >= numb(iv)) {
        // IV is the root of a block: the block is the stack from its top down to IV.
        ++*num;
        const i64 first = icnt + 1;
        i64 stp = n + 1 - ist;
        for (; stp <= n; ++stp) {
          const i64 w = ib(stp);
          lowl(w) = n + 1;
          numb(w) = ++icnt;
          if (w == iv) break;
        }
        ist = n - stp;
        ib(*num) = first;
        if (ist == 0) break;
      }
      const i64 w = iv;
      iv = prev(iv);
      if (lowl(w) < lowl(iv)) lowl(iv) = lowl(w);
    }
  }

  for (i64 i = 1; i <= n; ++i) arp(numb(i)) = i;
}

}  // extern "C"
