// End-to-end: the built msc tool turns a program text into a PNG and raw bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace fs = std::filesystem;

namespace {

// Each test gets a directory named after the process id, so parallel runs of the suite don't share
// files, and TearDown removes it with its contents; SetUp fails the test when the msc binary isn't
// built.
class MscTexture : public ::testing::Test {
protected:
    void SetUp() override {
        msc = std::string(BIN_DIR) + "/msc";
        ASSERT_TRUE(fs::exists(msc)) << msc << " is missing: build the msc target first";
        dir = fs::temp_directory_path() / ("msc_texture_test_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    int Run(const std::string& arguments) {
        // The tool runs from inside the directory, so relative file names in the arguments resolve
        // there, and its stderr goes to stderr.txt in the same place.
        const std::string command = "cd '" + dir.string() + "' && '" + msc + "' " + arguments + " 2>stderr.txt";
        const int status = std::system(command.c_str());
        // Returns the exit code as the tool gave it, or -1 when it did not exit normally, for
        // example on a signal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Read(const std::string& name) {
        std::ifstream f(dir / name, std::ios::binary);
        // A missing file reads as an empty string.
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

    std::string msc;
    fs::path dir;
};

TEST_F(MscTexture, BuildsAProgramIntoAnRgbaPngAndRawBytes) {
    Write("p.txt",
          "texture generation log\ntsize=8;\nttype=0;\ntname=t;\n"
          "ClearAlfa();\nInvert();\nScaleColor(64,128,100);\nCopyBlueToAlfa();\nend\n");
    // --raw writes the final image as B, G, R, A bytes, and --stages writes one numbered PNG per
    // stage into st.
    ASSERT_EQ(Run("texture p.txt -o out.png --raw out.bgra --stages st"), 0) << Read("stderr.txt");
    EXPECT_EQ(Read("stderr.txt"), "");

    int w = 0, h = 0, channels = 0;
    // A channel request of 0 asks stb_image for the file's own channel count, which must be 4.
    unsigned char* png = stbi_load((dir / "out.png").c_str(), &w, &h, &channels, 0);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);
    EXPECT_EQ(channels, 4);
    // red 255*64/128 = 127, green 255, blue 255*100/128 = 199, alpha = blue.
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(png[4 * i + 0], 127);
        EXPECT_EQ(png[4 * i + 1], 255);
        EXPECT_EQ(png[4 * i + 2], 199);
        EXPECT_EQ(png[4 * i + 3], 199);
    }
    stbi_image_free(png);

    const std::string raw = Read("out.bgra");
    ASSERT_EQ(raw.size(), 8u * 8 * 4);
    // The raw file holds the same first pixel as the PNG, with red and blue swapped into B, G, R,
    // A order.
    EXPECT_EQ(raw.substr(0, 4), std::string("\xc7\xff\x7f\xc7", 4));
    for (const char* stage : {"001-ClearAlfa.png", "002-Invert.png", "003-ScaleColor.png", "004-CopyBlueToAlfa.png"})
        EXPECT_TRUE(fs::exists(dir / "st" / stage)) << stage;
}

TEST_F(MscTexture, ImportsAnImageByTheSlotName) {
    // A 2 x 2 TGA: 18-byte header, then B, G, R, A pixels.
    std::string tga(18, '\0');
    // TGA header fields: byte 2 is the image type, bytes 12 and 14 the low bytes of width and
    // height, byte 16 the bits per pixel and byte 17 the image descriptor.
    tga[2] = 2;
    tga[12] = 2;
    tga[14] = 2;
    tga[16] = 32;
    tga[17] = 8;
    for (int i = 0; i < 4; ++i) tga += std::string{char(10 * i), char(10 * i + 1), char(10 * i + 2), char(10 * i + 3)};
    Write("img.tga", tga);
    Write("p.txt", "5,texture generation log\ntsize=2;\nttype=0;\ntname=logo;\nLoadTGA();\nend\n");
    // The image is bound to the slot name given by tname, so logo=img.tga feeds LoadTGA, and the
    // raw output must equal the TGA pixels unchanged.
    ASSERT_EQ(Run("texture p.txt -o out.png --raw out.bgra --image logo=img.tga"), 0) << Read("stderr.txt");
    EXPECT_EQ(Read("out.bgra"), tga.substr(18));
}

TEST_F(MscTexture, ErrorsPrintOneLineAndExitNonZero) {
    struct Case {
        const char* program;
        const char* arguments;
        const char* expect;  // part of the message
    };
    // The cases are a missing program file, a program without ttype, a size above the limit, no -o
    // output, a missing font and an unknown option.
    const Case cases[] = {
        {nullptr, "texture missing.txt -o out.png", "missing.txt"},
        {"tsize=32;\n", "texture p.txt -o out.png", "ttype="},
        {"tsize=2048;\nttype=0;\ntname=x;\nEmpty();\nend\n", "texture p.txt -o out.png", "size 2048"},
        {"tsize=32;\nttype=0;\ntname=x;\nend\n", "texture p.txt", "usage"},
        {"tsize=32;\nttype=0;\ntname=x;\nend\n", "texture p.txt -o out.png --font nofont.wbmp", "nofont.wbmp"},
        {"tsize=32;\nttype=0;\ntname=x;\nend\n", "texture p.txt -o out.png --bogus", "--bogus"},
    };
    for (const Case& c : cases) {
        if (c.program) Write("p.txt", c.program);
        EXPECT_NE(Run(c.arguments), 0) << c.arguments;
        const std::string err = Read("stderr.txt");
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
        // Each failure prints exactly one newline-terminated line on stderr.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // Removed so the next case starts without the previous program.
        fs::remove(dir / "p.txt");
    }
}

TEST_F(MscTexture, UnknownCommandIsReportedAndTheBuildGoesOn) {
    Write("p.txt", "tsize=4;\nttype=0;\ntname=x;\nClearAlfa();\nWobble(1);\nend\n");
    ASSERT_EQ(Run("texture p.txt -o out.png --raw out.bgra"), 0);
    EXPECT_NE(Read("stderr.txt").find("stage 2: unknown command"), std::string::npos);
    // Byte 3 is the first pixel's alpha, 255 from ClearAlfa, so the unknown stage 2 passed the
    // image on and the build finished.
    EXPECT_EQ(Read("out.bgra")[3], '\xff');
}

}  // namespace
