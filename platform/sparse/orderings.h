// Orderings of a square pattern held by rows: row i holds LENR(i) column indices from ICN(IP(i)).
// All arrays are 1-based in their contents and hold N entries unless said otherwise.
#pragma once

#include <cstdint>

#include "include/vuk_types.h"

namespace vuk::sparse {

// Maximum transversal: IPERM(i) is the row placed in position i; NUMNZ the structural rank. A
// structurally singular pattern gets its unassigned rows in the free positions, in increasing
// order. PR, ARP, CV and OUT are work.
void maximum_transversal(i64 n, const i64* icn, const i64* ip, const i64* lenr, i64* iperm,
                         i64* numnz, i64* pr, i64* arp, i64* cv, i64* out);

// The same with one work array IW of 4N entries; the column indices may be 32-bit.
void maximum_transversal(i64 n, const i64* icn, const i64* ip, const i64* lenr, i64* iperm,
                         i64* numnz, i64* iw);
void maximum_transversal(i64 n, const std::uint32_t* icn, const i64* ip, const i64* lenr,
                         i64* iperm, i64* numnz, i64* iw);

// Block lower-triangular form by strongly connected components: IOR(k) is the old index of the
// node in position k; NUM blocks, block k starting at position IB(k). LOWL, NUMB and PREV are
// work.
void block_triangular_order(i64 n, const i64* icn, const i64* ip, const i64* lenr, i64* ior,
                            i64* ib, i64* num, i64* lowl, i64* numb, i64* prev);

// The same with one work array IW of 3N entries; the column indices may be 32-bit.
void block_triangular_order(i64 n, const i64* icn, const i64* ip, const i64* lenr, i64* ior,
                            i64* ib, i64* num, i64* iw);
void block_triangular_order(i64 n, const std::uint32_t* icn, const i64* ip, const i64* lenr,
                            i64* ior, i64* ib, i64* num, i64* iw);

}  // namespace vuk::sparse
