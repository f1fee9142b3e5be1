#include "texture/fast/fast_kernels.h"

CommandKernel FastGeneratorKernel(int) { return nullptr; }
