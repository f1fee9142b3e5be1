#include <array>

#include "common/single.h"
#include "content/pack_sections.h"
#include "content/pack_text.h"

bool ReadCameraSection(std::string_view text, size_t pos, CameraState& cameras, PackError& error) {
    const size_t key = FindFrom(text, pos, "camera_");
    if (key == kNotFound) {
        error = PackError{"render settings", LineNumberAt(text, pos), "the line \"camera_\" is missing"};
        return false;
    }
    pos = key + 7;
    std::array<int, 8> values{};
    std::string_view runText;
    for (int i = 0; i < kPackCameras; ++i) {
        CameraSlot& c = cameras.slots[i];
        ReadListRun(text, pos, values, runText);
        // Pack loading runs with the processor in single precision: the scaled
        // values are rounded to float before they are stored as doubles.
        c.zoom = Sgl(static_cast<double>(values[0]) / 64.0);
        c.pivotX = values[1];
        c.pivotY = values[2];
        c.pivotZ = values[3];
        c.eyeX = values[4];
        c.eyeY = values[5];
        c.eyeZ = values[6];
        c.roll = Sgl(static_cast<double>(values[7]) * 0.01);
    }
    cameras.currentCamera = cameras.slots[0];
    return true;
}
