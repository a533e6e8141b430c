#ifndef ZEVUDE_CORE_KCOMPILERSETTINGS_H
#define ZEVUDE_CORE_KCOMPILERSETTINGS_H

// The toolkit's code-generation settings, in one place: when the kernels
// that look at 16 bytes at a time use SSE2, and the attributes that force or
// forbid the inlining of a function.
//
// ZEVUDE_SSE2 is 1 where the SSE2 kernels are built: GCC or Clang on x86-64
// (which always has SSE2), and <emmintrin.h> is then included. Elsewhere, or
// where ZEVUDE_NO_SIMD is defined, it is 0 and each kernel's scalar body does
// the work alone; the scalar check (the ScalarBodies tests) builds the
// sources with kernels that way and runs their tests, so both bodies are
// compiled and run. A kernel is written as
//
//   #if ZEVUDE_SSE2
//     ... 16 bytes a step while 16 remain ...
//   #endif
//     ... the rest (everything when ZEVUDE_SSE2 is 0) one at a time ...
//
// and gives the same result either way.
#if !defined(ZEVUDE_NO_SIMD) && defined(__GNUC__) && defined(__SSE2__) && defined(__x86_64__)
#define ZEVUDE_SSE2 1
#include <emmintrin.h>
#else
#define ZEVUDE_SSE2 0
#endif

// ZEVUDE_ALWAYS_INLINE: a small function on a hot path inlined even where
// the compiler would not (a step of a per-value loop). ZEVUDE_NOINLINE: a
// rarely taken path kept out of its callers so that theirs stays short.
// Both are only advice to compilers without the GNU attributes.
#if defined(__GNUC__)
#define ZEVUDE_ALWAYS_INLINE __attribute__((always_inline))
#define ZEVUDE_NOINLINE __attribute__((noinline))
#else
#define ZEVUDE_ALWAYS_INLINE
#define ZEVUDE_NOINLINE
#endif

#endif
