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
    for (int i = 0; i < kPackCameras; ++i) {
        CameraSlot& c = cameras.slots[i];
        // Pack loading runs with the processor in single precision: the scaled
        // values are rounded to float before they are stored as doubles.
        c.zoom = Sgl(static_cast<double>(ReadListValue(text, pos)) / 64.0);
        c.pivotX = ReadListValue(text, pos);
        c.pivotY = ReadListValue(text, pos);
        c.pivotZ = ReadListValue(text, pos);
        c.eyeX = ReadListValue(text, pos);
        c.eyeY = ReadListValue(text, pos);
        c.eyeZ = ReadListValue(text, pos);
        c.roll = Sgl(static_cast<double>(ReadListValue(text, pos)) * 0.01);
    }
    cameras.currentCamera = cameras.slots[0];
    return true;
}
