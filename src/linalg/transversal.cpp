// Maximum transversal of a square pattern held by rows: for each row in turn, a depth-first
// search for an augmenting path, with a look-ahead that first takes a still free column of the
// row being searched.
#include "linalg/vuk_linalg.h"

using vuk::Array1;
using vuk::i64;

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

}  // namespace

extern "C" {

void MC21AD(const i64* n, const i64* icn, const i64* licn, const i64* ip, const i64* lenr,
            i64* iperm, i64* numnz, i64* iw) {
  if (*n <= 0) {
    *numnz = 0;
    return;
  }
  Array1<i64> w(iw);
  VUK_MC21B(n, icn, licn, ip, lenr, iperm, numnz, w.at(1), w.at(*n + 1), w.at(2 * *n + 1),
            w.at(3 * *n + 1));
}

// The positions still to scan in a row are kept as a count from its end (ARP for the
// look-ahead, OUT for the search), so that a row is never rescanned from its start: a negative
// count means the row is exhausted.
void VUK_MC21B(const i64* n_, const i64* icn_, const i64* /*licn*/, const i64* ip_,
               const i64* lenr_, i64* iperm_, i64* numnz, i64* pr_, i64* arp_, i64* cv_,
               i64* out_) {
  const i64 n = *n_;
  *numnz = 0;
  if (n <= 0) return;
  Array1<const i64> icn(icn_), ip(ip_), lenr(lenr_);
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

}  // extern "C"
