#include "texture/fast/fast_kernels.h"

CommandKernel FastColourKernel(int) { return nullptr; }
