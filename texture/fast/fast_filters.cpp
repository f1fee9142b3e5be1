#include "texture/fast/fast_kernels.h"

CommandKernel FastFilterKernel(int) { return nullptr; }
