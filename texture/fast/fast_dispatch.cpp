#include "texture/fast/fast_dispatch.h"

#include <atomic>

namespace {

std::atomic<bool> wideAllowed{true};

}  // namespace

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has && wideAllowed.load(std::memory_order_relaxed);
}

bool HasAvx512Vbmi() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vbmi");
    return has && wideAllowed.load(std::memory_order_relaxed);
}

void AllowWideVectors(bool allow) { wideAllowed.store(allow, std::memory_order_relaxed); }
