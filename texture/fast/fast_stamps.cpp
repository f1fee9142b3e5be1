#include "texture/fast/fast_kernels.h"

CommandKernel FastStampKernel(int) { return nullptr; }
