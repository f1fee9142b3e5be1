#pragma once
// Which vector extensions beyond SSE2 the fast kernels may use: those the
// processor has, unless a test has capped the vector width to run the narrower
// forms on a processor that has the wide ones.

namespace vector_dispatch {

bool HasAvx2();
bool HasAvx512();      // AVX-512 F
bool HasAvx512Vbmi();  // with AVX-512 F and BW

// Test hook: the widest vectors (128, 256 or 512 bits) the fast kernels may use.
void LimitVectorBits(int bits);

}  // namespace vector_dispatch
