/*
 * Answers whether the fast kernels may use AVX2, AVX-512 F, or AVX-512 with BW and VBMI. Each
 * query joins a processor check, made once and cached, with a shared width cap that
 * LimitVectorBits sets.
 */
#include "texture/fast/fast_dispatch.h"

#include <atomic>

namespace {

// The starting value 512 caps nothing.
std::atomic<int> vectorBits{512};

bool Allowed(int bits) { return vectorBits.load(std::memory_order_relaxed) >= bits; }

}  // namespace

namespace vector_dispatch {

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has && Allowed(256);
}

bool HasAvx512() {
    static const bool has = __builtin_cpu_supports("avx512f");
    return has && Allowed(512);
}

bool HasAvx512Vbmi() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vbmi");
    return has && Allowed(512);
}

void LimitVectorBits(int bits) { vectorBits.store(bits, std::memory_order_relaxed); }

}  // namespace vector_dispatch
