// The per-pixel loops of the colour conversions are built twice, for the baseline and for AVX2,
// whose shuffles let the compiler vectorise three-byte pixels; the loader picks the one the
// processor runs. Internal.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define DUVO_PIXEL_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define DUVO_PIXEL_LOOP
#endif
