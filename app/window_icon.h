#pragma once
// The program's mark: an isometric cube of three flat faces on a dark rounded
// tile. Drawn from a few shapes at any size, so it stays readable at 16 px; the
// same shapes give the scalable SVG.
#include <cstdint>
#include <string>
#include <vector>

// `size` x `size` RGBA pixels (straight alpha), row 0 at the top.
std::vector<uint8_t> DrawIcon(int size);
// The mark as an SVG document (a 256-unit square).
std::string IconSvg();
