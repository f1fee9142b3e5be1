#pragma once
// Timeline rows: eight timelines of 1000 rows of 5 bytes (command code and four
// parameters). The system keeps them exactly as read and does not play them.
#include <array>
#include <cstdint>

constexpr int kTimelineCount = 8;
constexpr int kTimelineRows = 1000;
constexpr int kTimelineBytes = kTimelineCount * kTimelineRows * 5;  // 40,000

struct TimelineRow {
    uint8_t code = 0;
    uint8_t param[4] = {};
};
static_assert(sizeof(TimelineRow) == 5);

struct TimelineTable {
    std::array<TimelineRow, kTimelineCount * kTimelineRows> rows{};
};

// Names of the command codes 0..13; nullptr above 13.
const char* TimelineCodeName(uint8_t code);
