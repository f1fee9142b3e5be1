/*
 * A test double for MusicPort. It logs each call as a readable string in calls, so tests can
 * compare the exact call sequence, and hands out rising handles starting at 1.
 */
#pragma once
#include <string>
#include <vector>

#include "app/music_port.h"

// Records every call; files named "missing" fail to load.
class FakeMusic : public MusicPort {
public:
    std::vector<std::string> calls;
    MusicHandle next = 1;
    std::vector<MusicHandle> active;

    MusicHandle Load(const std::string& path) override {
        calls.push_back("Load " + path);
        // Returns 0 for failure, without using a handle or adding to active.
        if (path.find("missing") != std::string::npos) return 0;
        active.push_back(next);
        return next++;
    }
    void SetReverb(MusicHandle h, const ReverbParameters& r) override {
        // The reverb values are truncated to integers in the log.
        calls.push_back("SetReverb " + std::to_string(h) + " " + std::to_string(int(r.reverbMix)) + " " +
                        std::to_string(int(r.reverbTime)));
    }
    void Play(MusicHandle h, bool restart) override {
        calls.push_back("Play " + std::to_string(h) + (restart ? " restart" : " resume"));
    }
    void Pause(MusicHandle h) override { calls.push_back("Pause " + std::to_string(h)); }
    void Stop(MusicHandle h) override { calls.push_back("Stop " + std::to_string(h)); }
    // Any non-zero handle is reported as active, even after Stop or Free; the active list is never
    // consulted.
    int IsActive(MusicHandle h) override { return h != 0; }
    void Free(MusicHandle h) override { calls.push_back("Free " + std::to_string(h)); }
    void Shutdown() override { calls.push_back("Shutdown"); }
};
