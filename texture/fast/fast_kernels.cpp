#include "texture/fast/fast_kernels.h"

CommandKernel FastKernelFor(int command) {
    for (CommandKernel (*family)(int) : {FastColourKernel, FastFilterKernel, FastStampKernel,
                                         FastGeneratorKernel, FastDistortionKernel})
        if (CommandKernel kernel = family(command)) return kernel;
    return nullptr;
}
