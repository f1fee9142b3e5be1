#pragma once
// Reading a whole pack's text into staging tables, part by part in file order.
#include <string_view>

#include "content/pack_content.h"

struct EngineState;

// Prepares staging that starts from the engine's tables, so that what a pack
// does not carry keeps its value once committed: materials and cameras are
// copied, scenes are staged only as the pack declares them (see StagedScenes),
// and the timeline only when the pack has one.
void StartPackContent(const EngineState& engine, PackContent& content);

// Reads font line, geometry, materials, cameras, 250 texture entries and the
// optional timeline. On a missing part or a count that does not fit, returns
// false with the part and line where reading stopped.
bool ReadPackText(std::string_view text, PackContent& content, PackError& error);
