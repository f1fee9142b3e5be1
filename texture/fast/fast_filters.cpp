// The fast filter and mix kernels, found by the scalar kernel they stand for.
#include "texture/catalogue.h"
#include "texture/fast/fast_filter_kernels.h"
#include "texture/fast/fast_kernels.h"
#include "texture/filters.h"

// Looks up the scalar kernel for the command and returns the fast kernel paired with it, or
// nullptr when the command has no kernel or no listed fast form.
CommandKernel FastFilterKernel(int command) {
    const CommandKernel scalar = KernelFor(command);
    if (!scalar) return nullptr;
    const struct {
        CommandKernel scalar, fast;
    } pairs[] = {
        {CmdMedian, FastMedian},
        {CmdDilate, FastDilate},
        {CmdErode, FastErode},
        {CmdSharpen, FastSharpen},
        {CmdEdge, FastEdge},
        {CmdEmboss, FastEmboss},
        {CmdBlur, FastBlur},
        {CmdMotionBlur, FastMotionBlur},
        {CmdRadialBlur, FastRadialBlur},
        {CmdMixer, FastMixer},
        {CmdCrossFade, FastCrossFade},
    };
    // Pairs are matched by scalar function pointer, not by command number, so any command that
    // shares a listed scalar kernel also gets its fast form.
    for (const auto& pair : pairs)
        if (pair.scalar == scalar) return pair.fast;
    return nullptr;
}
