// Windows looks the OpenGL functions up from the driver when a device is made: a
// driver that lacks one refuses the device with the function's name, instead of
// ending the program at the function's first call.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/graphics/gl_api.h"

namespace {

const char* lacking = nullptr;

void* DriverWithout(const char* name) {
    static int function;  // never called: the table is left as it was when a look-up fails
    return std::strcmp(name, lacking) == 0 ? nullptr : &function;
}

TEST(GlEntryPoints, AFunctionTheDriverLacksIsNamed) {
    for (const char* name : {"glActiveTexture", "glBindSampler", "glCreateProgram", "glVertexAttribPointer"}) {
        lacking = name;
        std::string missing;
        EXPECT_FALSE(LoadGlEntryPointsFrom(DriverWithout, missing)) << name;
        EXPECT_EQ(missing, name);
    }
}

}  // namespace
