#pragma once
// Fast forms of the texture command kernels (vector instructions, hoisted
// tables). Each one gives exactly the bytes of its scalar kernel, which stays
// the reference and the fallback; a command without a fast form returns nullptr.
#include "texture/texture_work.h"

// The fast kernel of catalogue row `command`, or nullptr when it has none (or the
// processor lacks what its fast form needs).
CommandKernel FastKernelFor(int command);

// One lookup per kernel family, each in its own file.
CommandKernel FastColourKernel(int command);      // colour.h commands
CommandKernel FastFilterKernel(int command);      // filters.h commands
CommandKernel FastStampKernel(int command);       // stamps.h commands
CommandKernel FastGeneratorKernel(int command);   // generators.h commands
CommandKernel FastDistortionKernel(int command);  // distortions.h commands
