#pragma once

// Marks a function whose loops are worth vector code even where the build asks only for the
// cheapest: gcc's -O2 leaves them scalar. The picture decoders' and encoders' inner loops.
#if defined(__GNUC__) && !defined(__clang__)
#define LUMEKO_VECTORIZE __attribute__((optimize("tree-vectorize")))
#else
#define LUMEKO_VECTORIZE
#endif
