// The bounds of many colours at once. Built without errno and floating-point exception flags
// (no square root here sees a negative number, and no flag is read), so that the compiler
// takes several colours in one instruction.
#include "import/colour.h"

namespace import {

// Eight or sixteen at once where the processor can.
[[gnu::target_clones("avx512f", "avx2", "default")]] void
delta_e_2000_floors(const Lab& c, float chroma_c, std::span<const float> L,
                    std::span<const float> a, std::span<const float> b,
                    std::span<const float> chroma, float* out) {
    const size_t n = L.size();
    for (size_t i = 0; i < n; ++i)
        out[i] = delta_e_2000_floor({L[i], a[i], b[i]}, chroma[i], c, chroma_c);
}

} // namespace import
