/*
 * Watches a file's directory through a non-blocking inotify descriptor and drains its queue on
 * each poll, reporting a change only for events on the watched name or a queue overflow.
 */
#include "platform/file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>

FileWatch::~FileWatch() {
    if (fd >= 0) ::close(fd);
}

void WatchFile(const std::string& file, FileWatch& watch) {
    // Calling WatchFile again replaces the earlier watch, closing its descriptor first.
    if (watch.fd >= 0) ::close(watch.fd);
    watch.fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch.fd < 0) return;
    watch.name = std::filesystem::path(file).filename().string();
    std::string dir = std::filesystem::path(file).parent_path().string();
    if (dir.empty()) dir = ".";
    const uint32_t events = IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB;
    if (::inotify_add_watch(watch.fd, dir.c_str(), events) < 0) {
        ::close(watch.fd);
        watch.fd = -1;
    }
}

bool FileChanged(FileWatch& watch) {
    if (watch.fd < 0) return false;
    alignas(inotify_event) char buffer[4096];
    bool changed = false;
    ssize_t n;
    while ((n = ::read(watch.fd, buffer, sizeof buffer)) > 0) {
        // Each record is a fixed header followed by len bytes of name, so the next one starts
        // sizeof(inotify_event) + len further on; reads return only whole records.
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // An overflowed queue lost events: look anyway.
            if ((event->mask & IN_Q_OVERFLOW) || (event->len > 0 && watch.name == event->name)) changed = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return changed;
}
