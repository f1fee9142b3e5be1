#pragma once
// "msc view PACK [--scene S] [--camera C] [--slot N]": the live preview window.
#include <string>
#include <vector>

int MscView(const std::vector<std::string>& args);
