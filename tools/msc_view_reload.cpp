// The reload job of "msc view": the pack (and its font) read again whenever they
// change on disk. A worker reads the new bytes and builds what changed while the
// window keeps drawing the last good content; a pack that no longer loads leaves
// that content on screen and its error in the title.
#include <cstdio>

#include "content/pack_loader.h"
#include "render/frame.h"
#include "tools/msc_viewer.h"

namespace {

// The check's first findings, shown in the window and on stderr when they change.
void NoteFindings(Viewer& v, const std::vector<CheckFinding>& findings) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < findings.size() && i < 3; ++i) lines.push_back(FormatFinding(v.options.pack, findings[i]));
    if (findings.size() > 3) lines.push_back("... and " + std::to_string(findings.size() - 3) + " more (msc check)");
    if (lines == v.findings) return;
    for (const std::string& line : lines) std::fprintf(stderr, "msc view: %s\n", line.c_str());
    v.findings = std::move(lines);
}

void Loaded(Viewer& v) {
    if (!v.error.empty()) std::fprintf(stderr, "msc view: %s loads again\n", v.options.pack.c_str());
    v.error.clear();
}

void Failed(Viewer& v, const std::string& error) {
    // The last good picture stays as it was, with its banner; the error goes to the title.
    v.error = FirstLine(error);
    std::fprintf(stderr, "msc view: %s\n", v.error.c_str());
}

// The first load: everything built on the calling thread's pool, as msc render does.
bool FirstLoad(Viewer& v, const std::string& bytes, std::string& error) {
    {
        ToolPack trial;  // parsed without the device first: a pack that fails leaves it alone
        if (!OpenPackBytesForTool(v.options.pack, bytes, v.options.font, trial, error)) return false;
    }
    ToolPack next;
    AttachToolDevice(*next.engine, v.tool);
    OpenPackBytesForTool(v.options.pack, bytes, v.options.font, next, error);
    PackLoadHooks hooks;
    hooks.warning = ViewWarn;
    v.tool.device->SetTargetSize(kScreenWidth, kScreenHeight);  // textures build as in the player
    BuildPackTextures(*next.engine, hooks);
    v.pack = std::move(next);
    return true;
}

// A reload on a worker thread: it reads the bytes without the device, plans
// which slots to build and builds those that draw no scene, while the window
// keeps drawing the last good picture; then it runs the check, whose findings
// follow the new picture rather than hold it back.
void StartReload(Viewer& v, std::string bytes) {
    auto p = std::make_unique<PendingReload>();
    p->bytes = std::move(bytes);
    p->start = std::chrono::steady_clock::now();
    PendingReload* job = p.get();
    const ToolPack* shown = &v.pack;
    const ViewOptions options = v.options;
    job->worker = std::thread([job, shown, options] {
        try {
            job->next = std::make_unique<ToolPack>();
            TextureState& textures = job->next->engine->textures;
            textures.images = shown->engine->textures.images;  // the embedded images, read once
            if (OpenPackBytesForTool(options.pack, job->bytes, options.font, *job->next, job->error)) {
                job->plan = PlanTextureReload(*shown, *job->next);
                job->built = BuildPlannedOffDevice(textures, job->plan,
                                                   [job](const std::string& w) { job->warnings.push_back(w); });
                job->ok = true;
            }
        } catch (const std::exception& e) {
            job->error = options.pack + ": the reload failed: " + e.what();
        }
        const bool ok = job->ok;
        {
            std::lock_guard<std::mutex> lock(job->readyMutex);
            job->ready = true;
        }
        job->readyChanged.notify_all();
        try {
            std::vector<CheckFinding> findings;
            std::string ignored;
            if (ok && CheckPackBytes(options.pack, job->bytes, options.font, findings, ignored))
                job->findings = std::move(findings);
        } catch (const std::exception& e) {
            job->checkError = options.pack + ": the check failed: " + e.what();
        }
        job->done = true;
    });
    v.pending = std::move(p);
}

// On the window's thread, once the worker has read the pack: the pack
// committed on the device, kept and built images uploaded, slots that draw a
// scene built.
void ShowReload(Viewer& v, PendingReload* p) {
    for (const std::string& w : p->warnings) ViewWarn(w);
    if (!p->ok) {
        Failed(v, p->error);
        return;
    }
    ToolPack next;
    AttachToolDevice(*next.engine, v.tool, &p->next->engine->textures.images);
    std::string error;
    OpenPackBytesForTool(v.options.pack, p->bytes, v.options.font, next, error);
    v.tool.device->SetTargetSize(kScreenWidth, kScreenHeight);  // textures build as in the player
    FillPlannedTextures(v.pack.engine->textures, p->built, next.engine->textures, p->plan, ViewWarn);
    v.pack = std::move(next);
    v.reloadStart = p->start;
    v.reloadNote =
        "reloaded in " +
        std::to_string(static_cast<int>(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - p->start).count())) +
        " ms, " + std::to_string(p->plan.Rebuilt()) + " texture slots built";
    Loaded(v);
    const std::string font = ViewFontPath(v);
    if (v.watched.size() < 2 || v.watched[1].path != font) {
        v.watched.resize(1);
        if (!font.empty()) v.watched.push_back({font, StampOf(font)});
    }
}

}  // namespace

std::string ViewFontPath(const Viewer& v) {
    return v.options.font.empty() ? v.pack.fontPath : v.options.font;
}

bool FilesChanged(Viewer& v) {
    for (const WatchedFile& f : v.watched)
        if (StampOf(f.path) != f.stamp) return true;
    if (!v.racy || v.watched.empty()) return false;
    // A save within the clock tick of the last read, of the same size, leaves
    // the stamp as it was: compare the bytes until the time is old enough.
    v.racy = StampIsRacy(v.watched[0].stamp, WallClockNs());
    std::string bytes, error;
    std::vector<PackProblem> ignored;
    return ReadPackFile(v.options.pack, bytes, ignored, error) && bytes != v.lastRead;
}

void ViewWarn(const std::string& w) {
    std::fprintf(stderr, "msc view: %s\n", w.c_str());
}

// Shows a reload once it is read, then its check's findings once they are in.
// A save may start the next reload while a check still runs.
void TakeOverReload(Viewer& v) {
    if (v.pending && v.pending->ready) {
        ShowReload(v, v.pending.get());
        if (v.pending->ok)
            for (auto& older : v.checking) older->stale = true;
        v.checking.push_back(std::move(v.pending));
    }
    for (auto it = v.checking.begin(); it != v.checking.end();) {
        PendingReload& c = **it;
        if (!c.done) {
            ++it;
            continue;
        }
        c.worker.join();
        if (!c.checkError.empty()) ViewWarn(c.checkError);
        if (c.ok && !c.stale) NoteFindings(v, c.findings);
        it = v.checking.erase(it);
    }
}

// Waits out the rest of a frame, or less when a reload becomes ready to show.
void WaitForFrame(Viewer& v, int ms) {
    if (!v.pending) return ViewSleep(ms);
    PendingReload& p = *v.pending;
    std::unique_lock<std::mutex> lock(p.readyMutex);
    p.readyChanged.wait_for(lock, std::chrono::milliseconds(ms), [&p] { return p.ready.load(); });
}

// Stamps are taken before the files are read: a save that lands while they
// are read (or while a reload runs) shows as a change at the next poll.
void ReloadPack(Viewer& v) {
    if (v.pending) return;  // seen again at a poll once the running reload is shown
    std::vector<WatchedFile> watched{{v.options.pack, StampOf(v.options.pack)}};
    const std::string font = ViewFontPath(v);
    if (!font.empty()) watched.push_back({font, StampOf(font)});
    std::string bytes, error;
    std::vector<PackProblem> problems;
    const bool read = ReadPackFile(v.options.pack, bytes, problems, error);
    v.watched = std::move(watched);
    v.lastRead = bytes;
    v.racy = StampIsRacy(v.watched[0].stamp, WallClockNs());
    if (!read) return Failed(v, error);
    if (!v.pack.text.empty()) return StartReload(v, std::move(bytes));
    const auto start = std::chrono::steady_clock::now();
    if (!FirstLoad(v, bytes, error)) return Failed(v, error);
    v.reloadStart = start;
    v.reloadNote = "loaded, all texture slots built";
    Loaded(v);
    std::vector<CheckFinding> findings;
    if (CheckPackBytes(v.options.pack, bytes, v.options.font, findings, error)) NoteFindings(v, findings);
    // The pack names its font: watched from now on.
    const std::string named = ViewFontPath(v);
    if (v.watched.size() < 2 && !named.empty()) v.watched.push_back({named, StampOf(named)});
}
