#include "texture/fast/fast_kernels.h"

#ifdef TESSARAVINE_FAST_KERNELS
CommandKernel FastKernelFor(int command) {
    for (CommandKernel (*family)(int) : {FastColourKernel, FastFilterKernel, FastStampKernel,
                                         FastGeneratorKernel, FastDistortionKernel})
        if (CommandKernel kernel = family(command)) return kernel;
    return nullptr;
}
#else
// Not an x86-64 build: the fast kernels are not compiled and the scalar ones serve.
CommandKernel FastKernelFor(int) { return nullptr; }
#endif
