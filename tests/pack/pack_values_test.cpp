// How the scaled camera values are read and written: pack loading runs with the
// processor in single precision, so zoom and roll are rounded to float.
#include <gtest/gtest.h>

#include <string>

#include "content/pack_sections.h"
#include "pack_fixture.h"

namespace {

CameraState ReadOneCamera(const std::string& line) {
    CameraState cameras;
    PackError error;
    EXPECT_TRUE(ReadCameraSection("camera_\n" + line + "\n", 0, cameras, error)) << error.message;
    return cameras;
}

}  // namespace

TEST(PackValues, RollAndZoomAreScaledInSinglePrecision) {
    struct Case {
        int zoom, roll;
        double expectZoom, expectRoll;
    };
    const Case cases[] = {
        {64, 53, 1.0, static_cast<double>(0.53f)},
        {96, -29, 1.5, static_cast<double>(-0.29f)},
        {64, 25, 1.0, 0.25},
        // 2^25 + 1 over 64 needs more than 24 bits.
        {33554433, 0, 524288.0, 0.0},
    };
    for (const Case& c : cases) {
        const CameraState cameras =
            ReadOneCamera(std::to_string(c.zoom) + ",1,2,3,4,5,6," + std::to_string(c.roll) + ",");
        EXPECT_EQ(cameras.slots[0].zoom, c.expectZoom) << c.zoom;
        EXPECT_EQ(cameras.slots[0].roll, c.expectRoll) << c.roll;
        EXPECT_EQ(cameras.currentCamera.roll, c.expectRoll);
    }
    EXPECT_NE(ReadOneCamera("64,0,0,0,0,0,0,53,").slots[0].roll, 0.53);
}

TEST(PackValues, WriterScalesRollInSinglePrecisionBeforeTruncating) {
    auto e = FreshEngine();
    // 0.29 x 100 is 28.999999999999996 in double precision but 29 in single.
    e->cameras.slots[0] = CameraSlot{0, 0, 0, 0, 0, 100, 0.29, 1.0};
    e->cameras.slots[1] = CameraSlot{0, 0, 0, 0, 0, 100, static_cast<double>(0.29f), 1.0};
    e->cameras.slots[2] = CameraSlot{0, 0, 0, 0, 0, 100, -0.29, 1.0};
    const std::string bytes = WriteOrDie(*e, Options(false, false));
    EXPECT_NE(bytes.find("camera_\n64,0,0,0,0,0,100,29,\n64,0,0,0,0,0,100,29,\n64,0,0,0,0,0,100,-29,\n"),
              std::string::npos);
}
