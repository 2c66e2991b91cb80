// Orderings of a square pattern held by rows: the maximum transversal (for each row in turn, a
// depth-first search for an augmenting path, with a look-ahead that first takes a still free
// column of the row being searched) and the block lower-triangular form (the strongly connected
// components of the pattern's directed graph, an edge from node i to each column of row i,
// found by Tarjan's depth-first search without recursion).
#include "platform/sparse/orderings.h"

#include <algorithm>

namespace vuk::sparse {
namespace {

// Gives the rows left unassigned, in increasing order, to the columns left unassigned, in
// increasing order, so that IPERM becomes a permutation. ROW_USED and FREE_ROWS are work of N.
void complete_permutation(i64 n, Array1<i64> iperm, Array1<i64> row_used, Array1<i64> free_rows) {
  for (i64 i = 1; i <= n; ++i) row_used(i) = 0;
  for (i64 i = 1; i <= n; ++i)
    if (iperm(i) != 0) row_used(iperm(i)) = i;
  i64 k = 0;
  for (i64 j = 1; j <= n; ++j)
    if (row_used(j) == 0) free_rows(++k) = j;
  k = 0;
  for (i64 i = 1; i <= n; ++i)
    if (iperm(i) == 0) iperm(i) = free_rows(++k);
}

// The positions still to scan in a row are kept as a count from its end (ARP for the
// look-ahead, OUT for the search), so that a row is never rescanned from its start: a negative
// count means the row is exhausted.
template <class Index>
void transversal(i64 n, const Index* icn_, const i64* ip_, const i64* lenr_, i64* iperm_,
                 i64* numnz, i64* pr_, i64* arp_, i64* cv_, i64* out_) {
  *numnz = 0;
  if (n <= 0) return;
  Array1<const Index> icn(icn_);
  Array1<const i64> ip(ip_), lenr(lenr_);
  Array1<i64> iperm(iperm_), pr(pr_), arp(arp_), cv(cv_), out(out_);

  for (i64 i = 1; i <= n; ++i) {
    arp(i) = lenr(i) - 1;
    cv(i) = 0;
    iperm(i) = 0;
  }

  for (i64 jord = 1; jord <= n; ++jord) {
    i64 j = jord;
    pr(j) = -1;
    // The row j and the position in it of the free column found, once a path ends there.
    bool found = false;
    i64 row_end = 0;
    i64 pos = 0;
    // Each step tries row j for a free column, else extends the path by one assigned column
    // not yet visited in this pass (backtracking as needed); a path holds at most JORD rows.
    for (i64 step = 1; step <= jord && !found; ++step) {
      if (arp(j) >= 0) {
        row_end = ip(j) + lenr(j) - 1;
        for (pos = row_end - arp(j); pos <= row_end; ++pos) {
          if (iperm(icn(pos)) == 0) {
            found = true;
            break;
          }
        }
        if (found) break;
        arp(j) = -1;
      }
      out(j) = lenr(j) - 1;
      bool extended = false;
      for (i64 tries = 1; tries <= jord && !extended; ++tries) {
        if (out(j) >= 0) {
          row_end = ip(j) + lenr(j) - 1;
          for (pos = row_end - out(j); pos <= row_end; ++pos) {
            const i64 i = icn(pos);
            if (cv(i) == jord) continue;
            cv(i) = jord;
            out(j) = row_end - pos - 1;
            pr(iperm(i)) = j;
            j = iperm(i);
            extended = true;
            break;
          }
          if (extended) break;
        }
        j = pr(j);
        if (j == -1) break;
      }
      if (!extended) break;  // no augmenting path from row JORD
    }
    if (!found) continue;

    iperm(icn(pos)) = j;
    arp(j) = row_end - pos - 1;
    ++*numnz;
    // Each earlier row on the path takes the column through which the path left it.
    for (i64 k = 1; k <= jord; ++k) {
      j = pr(j);
      if (j == -1) break;
      iperm(icn(ip(j) + lenr(j) - out(j) - 2)) = j;
    }
  }

  if (*numnz < n) complete_permutation(n, iperm, arp, out);
}

// The node stack lives at the end of IB, growing downward (IB(N) is its bottom), while the
// block starts fill IB from the front; they cannot meet, since every node is either on the
// stack or already in a block. While the search runs, IOR holds for each node the count of
// its edges still to scan, taken from the row's end (negative: all scanned). LOWL is 0 for a
// node not yet reached, so that an edge reads one word of the node it leads to; a node placed
// in a block has LOWL N + 1, so that edges into finished blocks never lower a low-link. A
// node's NUMB is its depth on the stack while it is there, then its final position.
template <class Index>
void strong_components(i64 n, const Index* icn_, const i64* ip_, const i64* lenr_, i64* ior_,
                       i64* ib_, i64* num, i64* lowl_, i64* numb_, i64* prev_) {
  *num = 0;
  if (n <= 0) return;
  Array1<const Index> icn(icn_);
  Array1<const i64> ip(ip_), lenr(lenr_);
  Array1<i64> arp(ior_), ib(ib_), lowl(lowl_), numb(numb_), prev(prev_);

  i64 icnt = 0;
  for (i64 j = 1; j <= n; ++j) {
    lowl(j) = 0;
    arp(j) = lenr(j) - 1;
  }

  for (i64 isn = 1; isn <= n && icnt < n; ++isn) {
    if (lowl(isn) != 0) continue;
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
        // The low-link of IV is held in a local while its edges are scanned (an edge back to
        // IV itself leaves it as it is).
        i64 low = lowl(iv);
        for (i64 pos = row_end - arp(iv); pos <= row_end; ++pos) {
          const i64 next = icn(pos);
          const i64 next_low = lowl(next);
          if (next_low == 0) {
            arp(iv) = row_end - pos - 1;
            w = next;
            break;
          }
          low = std::min(low, next_low);
        }
        lowl(iv) = low;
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

template <class Index>
void transversal(i64 n, const Index* icn, const i64* ip, const i64* lenr, i64* iperm, i64* numnz,
                 i64* iw) {
  if (n <= 0) {
    *numnz = 0;
    return;
  }
  Array1<i64> w(iw);
  transversal(n, icn, ip, lenr, iperm, numnz, w.at(1), w.at(n + 1), w.at(2 * n + 1),
              w.at(3 * n + 1));
}

template <class Index>
void strong_components(i64 n, const Index* icn, const i64* ip, const i64* lenr, i64* ior, i64* ib,
                       i64* num, i64* iw) {
  if (n <= 0) {
    *num = 0;
    return;
  }
  Array1<i64> w(iw);
  strong_components(n, icn, ip, lenr, ior, ib, num, w.at(1), w.at(n + 1), w.at(2 * n + 1));
}

}  // namespace

void maximum_transversal(i64 n, const i64* icn, const i64* ip, const i64* lenr, i64* iperm,
                         i64* numnz, i64* pr, i64* arp, i64* cv, i64* out) {
  transversal(n, icn, ip, lenr, iperm, numnz, pr, arp, cv, out);
}

void maximum_transversal(i64 n, const i64* icn, const i64* ip, const i64* lenr, i64* iperm,
                         i64* numnz, i64* iw) {
  transversal(n, icn, ip, lenr, iperm, numnz, iw);
}

void maximum_transversal(i64 n, const std::uint32_t* icn, const i64* ip, const i64* lenr,
                         i64* iperm, i64* numnz, i64* iw) {
  transversal(n, icn, ip, lenr, iperm, numnz, iw);
}

void block_triangular_order(i64 n, const i64* icn, const i64* ip, const i64* lenr, i64* ior,
                            i64* ib, i64* num, i64* lowl, i64* numb, i64* prev) {
  strong_components(n, icn, ip, lenr, ior, ib, num, lowl, numb, prev);
}

void block_triangular_order(i64 n, const i64* icn, const i64* ip, const i64* lenr, i64* ior,
                            i64* ib, i64* num, i64* iw) {
  strong_components(n, icn, ip, lenr, ior, ib, num, iw);
}

void block_triangular_order(i64 n, const std::uint32_t* icn, const i64* ip, const i64* lenr,
                            i64* ior, i64* ib, i64* num, i64* iw) {
  strong_components(n, icn, ip, lenr, ior, ib, num, iw);
}

}  // namespace vuk::sparse
