// In-place sort of coordinate entries by one index: the entries are counted per key, and each
// entry is then carried along the cycle of the slots it displaces, so that no second array is
// needed and the work is proportional to the entries plus the keys.
#include "include/vuk_types.h"
#include "linalg/vuk_linalg.h"

extern "C" void MC20AD(const int64_t* nc, const int64_t* maxa, double* a, int64_t* inum,
                       int64_t* jptr, int64_t* jnum, const int64_t* jdisp) {
  using vuk::Array1;
  using vuk::i64;
  const i64 keys = *nc;
  const i64 entries = *maxa;
  const i64 disp = *jdisp;
  const Array1<double> av(a);
  const Array1<i64> num(inum);
  const Array1<i64> ptr(jptr);
  const Array1<i64> key(jnum);
  // A key outside 1..NC has no block to go to: nothing is moved.
  for (i64 k = 1; k <= entries; ++k) {
    const i64 j = key(k) + disp;
    if (j < 1 || j > keys) return;
  }
  for (i64 j = 1; j <= keys; ++j) ptr(j) = 0;
  for (i64 k = 1; k <= entries; ++k) ++ptr(key(k) + disp);
  i64 next = 1;
  for (i64 j = 1; j <= keys; ++j) {
    const i64 count = ptr(j);
    ptr(j) = next;
    next += count;
  }
  // A placed entry's key reads -JDISP, that is 0 once displaced.
  const i64 placed = -disp;
  for (i64 i = 1; i <= entries; ++i) {
    i64 j = key(i) + disp;
    if (j == 0) continue;
    double value = av(i);
    i64 index = num(i);
    key(i) = placed;
    for (i64 move = 1; move <= entries; ++move) {
      const i64 slot = ptr(j)++;
      const double next_value = av(slot);
      const i64 next_index = num(slot);
      const i64 next_key = key(slot) + disp;
      av(slot) = value;
      num(slot) = index;
      key(slot) = placed;
      if (next_key == 0) break;
      value = next_value;
      index = next_index;
      j = next_key;
    }
  }
  // Each pointer now marks the end of its block; shift them back to the starts.
  i64 start = 1;
  for (i64 j = 1; j <= keys; ++j) {
    const i64 end = ptr(j);
    ptr(j) = start;
    start = end;
  }
}
