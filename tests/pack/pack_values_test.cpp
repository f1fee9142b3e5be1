// How the scaled camera values are read and written: pack loading runs with the
// processor in single precision, so zoom and roll are rounded to float.
#include <gtest/gtest.h>

#include <string>

#include "common/single.h"
#include "content/pack_sections.h"
#include "content/pack_text.h"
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

// Camera lines that repeat the line before are taken from it: every slot must
// hold what eight plain reads per camera give, lines short or long included.
TEST(PackValues, RepeatedCameraLinesReadAsPlainValues) {
    std::string zeros;
    for (int i = 0; i < 300; ++i) zeros += "0,0,0,0,0,0,0,0,\n";
    std::string mixed;
    for (int i = 0; i < 300; ++i) mixed += i % 50 == 7 ? "64,1,2,\n" : i % 3 ? "96,5,6,7,8,9,10,-29,\n" : " 64,0,x,0,0,0,100,53,\n";
    const std::string texts[] = {
        "camera_\n64,0,0,0,0,300,-3200,0,\n" + zeros,
        "camera_\n" + mixed,
        "camera_\n" + zeros.substr(0, 2000) + "5,5,5",  // the text ends among the cameras
    };
    for (const std::string& text : texts) {
        CameraState cameras;
        PackError error;
        ASSERT_TRUE(ReadCameraSection(text, 0, cameras, error));
        size_t pos = text.find("camera_") + 7;
        for (int i = 0; i < kPackCameras; ++i) {
            SCOPED_TRACE(i);
            const CameraSlot& c = cameras.slots[i];
            EXPECT_EQ(c.zoom, Sgl(static_cast<double>(ReadListValue(text, pos)) / 64.0));
            EXPECT_EQ(c.pivotX, ReadListValue(text, pos));
            EXPECT_EQ(c.pivotY, ReadListValue(text, pos));
            EXPECT_EQ(c.pivotZ, ReadListValue(text, pos));
            EXPECT_EQ(c.eyeX, ReadListValue(text, pos));
            EXPECT_EQ(c.eyeY, ReadListValue(text, pos));
            EXPECT_EQ(c.eyeZ, ReadListValue(text, pos));
            EXPECT_EQ(c.roll, Sgl(static_cast<double>(ReadListValue(text, pos)) * 0.01));
        }
    }
}
