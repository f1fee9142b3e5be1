#include "texture/fast/fast_kernels.h"

CommandKernel FastDistortionKernel(int) { return nullptr; }
