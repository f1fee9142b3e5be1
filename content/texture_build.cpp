#include "content/texture_build.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "content/pack_content.h"
#include "content/pack_loader.h"
#include "texture/catalogue.h"
#include "texture/interpreter.h"

namespace {

// Makes `slot` current without storing the outgoing slot's size and length back.
void SelectSlot(TextureState& state, int slot) {
    state.currentTexture = slot;
    state.textureSize = state.slots[slot].size;
    state.stageCount = state.slots[slot].programLength;
}

bool HasProgram(const TextureState& state, int slot) { return state.slots[slot].programLength > 1; }

// "RenderScene" draws through the device with the textures uploaded so far.
bool NeedsDevice(const Texture& slot) {
    static const int renderScene = FindCommandByName("RenderScene");
    for (int i = 1; i < slot.programLength && i < kProgramRecords; ++i)
        if (slot.program[i].command == renderScene) return true;
    return false;
}

// The bytes of the slot's layer stack, 0 when its build is refused.
size_t LayerStackBytes(const Texture& slot) {
    std::string ignored;
    if (!CheckProgramFits(0, slot.size, slot.programLength, ignored)) return 0;
    return (static_cast<size_t>(slot.programLength) + 1) * slot.size * slot.size * 4;
}

// One worker's part: its work area and the random state its builds draw from.
struct Worker {
    TextureWork work;
    RandomState random;
};

// What a slot built on a worker leaves for the main thread to commit.
struct BuiltSlot {
    bool done = false;
    bool ok = false;
    std::string error;
    std::exception_ptr fault;     // thrown by the build; thrown again when committed
    std::vector<uint8_t> image;   // the last stage (type 0 slots), uploaded on commit
    SlotBuildRows rows;
    RandomState random;           // the state the build left
    bool touchedRandom = false;
    int worker = -1;              // whose work area holds the slot's layers
};

// Texture commands that draw random numbers seed the state first, so a slot's
// bytes do not depend on the state it starts from; a slot that drew replaces
// the shared state with the one it left when it is committed.
void BuildOnWorker(const TextureState& state, int slot, int index, Worker& worker, RandomState start,
                   BuiltSlot& out) {
    worker.random = start;
    worker.random.uses = 0;
    const Texture& texture = state.slots[slot];
    out.ok = BuildSlotLayers(texture, slot, worker.work, out.rows, out.error);
    out.random = worker.random;
    out.touchedRandom = worker.random.uses != 0 || worker.random.state != start.state;
    if (!out.ok) return;
    out.worker = index;
    if (texture.type == TextureNormal) {
        const uint8_t* last = worker.work.Layer(texture.programLength - 1);
        out.image.assign(last, last + worker.work.LayerBytes());
    }
}

// Worker threads that build the listed slots in order, at most `window` slots
// ahead of the main thread's commits, so that finished images waiting for their
// turn stay few.
class SlotPool {
public:
    SlotPool(const TextureState& state, std::vector<int> slots, int threads)
        : state_(state), slots_(std::move(slots)), built_(slots_.size()) {
        const int count = std::min<int>(threads, static_cast<int>(slots_.size()));
        window_ = static_cast<size_t>(count) + 1;
        const TextureWork& shared = state.work;
        start_ = shared.random ? *shared.random : state.random;
        for (int slot : slots_) layerBytes_ = std::max(layerBytes_, LayerStackBytes(state.slots[slot]));
        workers_.resize(count);
        for (int k = 0; k < count; ++k) {
            workers_[k] = std::make_unique<Worker>();
            TextureWork& w = workers_[k]->work;
            w.random = &workers_[k]->random;
            w.font = &state.font;
            w.images = &state.images;
            w.fastKernels = shared.fastKernels;
        }
        try {
            for (int k = 0; k < count; ++k) threads_.emplace_back([this, k] { Run(k); });
        } catch (...) {
            Stop();
            throw;
        }
    }

    ~SlotPool() { Stop(); }

    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;

    // Waits for the slot at `position` in the list and hands it over.
    BuiltSlot Take(size_t position) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return built_[position].done; });
        BuiltSlot slot = std::move(built_[position]);
        built_[position] = BuiltSlot{};
        committed_ = position + 1;
        lock.unlock();
        changed_.notify_all();
        return slot;
    }

    Worker& WorkerAt(int k) { return *workers_[k]; }

private:
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        for (std::thread& t : threads_) t.join();
        threads_.clear();
    }

    void Run(int k) {
        // Reserved once (the pages are touched only as far as a slot uses
        // them): a layer stack that grew slot by slot would leave the smaller
        // ones behind in this thread's heap.
        try {
            workers_[k]->work.layers.reserve(layerBytes_);
        } catch (const std::bad_alloc&) {
            // then it grows as the slots need; a slot that cannot get its layers fails on its own
        }
        for (;;) {
            size_t position = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] {
                    return stop_ || next_ >= slots_.size() || next_ < committed_ + window_;
                });
                if (stop_ || next_ >= slots_.size()) return;
                position = next_++;
            }
            BuiltSlot result;
            try {
                BuildOnWorker(state_, slots_[position], k, *workers_[k], start_, result);
            } catch (...) {
                result.fault = std::current_exception();
            }
            {
                std::lock_guard lock(mutex_);
                built_[position] = std::move(result);
                built_[position].done = true;
            }
            changed_.notify_all();
        }
    }

    const TextureState& state_;
    const std::vector<int> slots_;
    std::vector<BuiltSlot> built_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<std::thread> threads_;
    RandomState start_;
    size_t layerBytes_ = 0;  // the largest layer stack of the listed slots
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t next_ = 0;       // the next position a worker takes
    size_t committed_ = 0;  // positions before this one are committed
    size_t window_ = 2;
    bool stop_ = false;
};

// Leaves in the state what RunProgram leaves after building the current slot,
// from what a worker built.
void CommitBuilt(TextureState& state, BuiltSlot& built, RandomState& shared) {
    TextureWork& w = state.work;
    if (!w.random) w.random = &state.random;
    w.font = &state.font;
    w.images = &state.images;
    for (int i = 1; i < 8; ++i)
        if (built.rows.written & (1u << i)) state.parameterRows[i] = built.rows.values[i];
    if (built.touchedRandom) {
        shared.state = built.random.state;
        shared.uses += built.random.uses;
    }
    state.shownStage = state.stageCount - 1;
    if (!built.image.empty()) UploadImage(state, built.image.data());
}

// The layers of the last slot built stay in the state's work area, as after a
// build on one thread.
void KeepLayers(TextureWork& into, TextureWork& from) {
    into.size = from.size;
    into.stageCount = from.stageCount;
    into.layerCount = from.layerCount;
    std::swap(into.layers, from.layers);
    std::swap(into.scratch, from.scratch);
}

void Progress(const PackLoadHooks& hooks, int slot) {
    if (hooks.placeWindow) hooks.placeWindow(ProgressBarPlacement(slot, hooks.screenWidth, hooks.screenHeight));
}

// Slots from `steps.next` on, until `count` of them with a program are built and
// the next one has a program too, or every slot is passed.
void BuildSlotsInOrder(TextureState& state, const PackLoadHooks& hooks, TextureBuildSteps& steps, int count) {
    for (int built = 0; steps.next < kPackTextures;) {
        const int t = steps.next;
        if (built == count && HasProgram(state, t)) return;
        ++steps.next;
        Progress(hooks, t);
        if (!HasProgram(state, t)) continue;
        SelectSlot(state, t);
        std::string error;
        if (!RunProgram(state, error) && hooks.warning) hooks.warning(error);
        steps.lastBuilt = t;
        ++built;
        if (hooks.renderFrame) hooks.renderFrame();
    }
}

int BuildOnOneThread(TextureState& state, const PackLoadHooks& hooks) {
    TextureBuildSteps steps;
    BuildSlotsInOrder(state, hooks, steps, kPackTextures);
    return steps.lastBuilt;
}

void FinishBuild(TextureState& state, const PackLoadHooks& hooks, int lastBuilt) {
    SelectSlot(state, lastBuilt);
    UploadTexture(state);
    if (hooks.renderFrame) hooks.renderFrame();
    if (hooks.placeWindow) hooks.placeWindow(PlayingPlacement(hooks.screenWidth, hooks.screenHeight));
}

int BuildOnThreads(TextureState& state, const PackLoadHooks& hooks, int threads) {
    std::vector<int> pooled;
    for (int t = 0; t < kPackTextures; ++t)
        if (HasProgram(state, t) && !NeedsDevice(state.slots[t])) pooled.push_back(t);
    RandomState& shared = state.work.random ? *state.work.random : state.random;
    std::unique_ptr<SlotPool> started;
    try {
        started = std::make_unique<SlotPool>(state, pooled, threads);
    } catch (const std::system_error&) {
        return BuildOnOneThread(state, hooks);  // the system gives no more threads
    }
    SlotPool& pool = *started;

    int lastBuilt = 0;
    int layersIn = -1;  // the worker holding the last built layers; -1: the state's work area
    size_t position = 0;
    for (int t = 0; t < kPackTextures; ++t) {
        Progress(hooks, t);
        if (!HasProgram(state, t)) continue;
        SelectSlot(state, t);
        std::string error;
        if (position < pooled.size() && pooled[position] == t) {
            BuiltSlot built = pool.Take(position++);
            if (built.fault) std::rethrow_exception(built.fault);
            if (built.ok) {
                CommitBuilt(state, built, shared);
                layersIn = built.worker;
            } else if (hooks.warning) {
                hooks.warning(built.error);
            }
        } else if (RunProgram(state, error)) {
            layersIn = -1;
        } else if (hooks.warning) {
            hooks.warning(error);
        }
        lastBuilt = t;
        if (hooks.renderFrame) hooks.renderFrame();
    }
    if (layersIn >= 0) KeepLayers(state.work, pool.WorkerAt(layersIn).work);
    return lastBuilt;
}

}  // namespace

int TextureBuildThreads(int requested) {
    if (requested >= 1) return requested;
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void BuildTextureSlots(TextureState& state, const PackLoadHooks& hooks) {
    state.fullBuild = 1;
    const int threads = TextureBuildThreads(hooks.buildThreads);
    FinishBuild(state, hooks, threads == 1 ? BuildOnOneThread(state, hooks) : BuildOnThreads(state, hooks, threads));
}

bool BuildTextureSlotSteps(TextureState& state, const PackLoadHooks& hooks, TextureBuildSteps& steps, int count) {
    if (steps.next >= kPackTextures) return true;
    if (steps.next == 0) state.fullBuild = 1;
    BuildSlotsInOrder(state, hooks, steps, std::max(count, 1));
    if (steps.next < kPackTextures) return false;
    FinishBuild(state, hooks, steps.lastBuilt);
    return true;
}
