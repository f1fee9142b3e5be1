#include "assets/music/return_analysis.h"

#include <algorithm>
#include <cmath>

namespace music {

namespace {

double CellDistance(const SoundCell& a, const SoundCell& b) {
    size_t n = std::min(a.size(), b.size());
    if (n == 0) return 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) sum += std::fabs(a[i] - b[i]);
    return sum / n;
}

}  // namespace

// For every lag of a window or more, the distances along that diagonal are summed once, so that
// each window's mean distance at that lag is a difference of two running sums.
double ExactReturnShare(const std::vector<SoundCell>& cells, size_t windowCells, double thresholdDb) {
    const size_t n = cells.size();
    if (windowCells == 0 || n < 2 * windowCells) return 0.0;
    const size_t windows = n - windowCells + 1;
    std::vector<bool> recurs(windows, false);
    std::vector<double> running(n + 1);
    const double limit = thresholdDb * windowCells;
    for (size_t lag = windowCells; lag + windowCells <= n; ++lag) {
        running[0] = 0.0;
        for (size_t i = 0; i + lag < n; ++i) running[i + 1] = running[i] + CellDistance(cells[i], cells[i + lag]);
        for (size_t i = 0; i + lag + windowCells <= n; ++i)
            if (!recurs[i] && running[i + windowCells] - running[i] <= limit) recurs[i] = true;
    }
    return static_cast<double>(std::count(recurs.begin(), recurs.end(), true)) / windows;
}

}  // namespace music
