// Functions built twice, once for AVX2: the loader picks the build the processor runs.
#pragma once

// Builds a function a second time for AVX2 where the compiler and the loader can pick between
// the two at load time (x86-64 with GNU ifuncs); elsewhere the one plain build.
#if defined(__x86_64__) && defined(__GNUC__) && defined(__linux__)
#define VUK_AVX2_CLONE __attribute__((target_clones("avx2", "default")))
#else
#define VUK_AVX2_CLONE
#endif
