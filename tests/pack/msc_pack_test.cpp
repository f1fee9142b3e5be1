// End-to-end: the msc pack subcommands on a written pack.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "pack_fixture.h"

namespace {

class MscPack : public ::testing::Test {
protected:
    void SetUp() override {
        msc = std::string(BIN_DIR) + "/msc";
        ASSERT_TRUE(std::filesystem::exists(msc)) << msc << " is missing: build the msc target first";
        pack = dir.Write(WriteOrDie(*SampleEngine()));
    }
    int Run(const std::string& arguments) {
        const std::string command = "'" + msc + "' " + arguments + " >'" + dir.Directory() + "out.txt' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Output() { return Read(dir.Directory() + "out.txt"); }
    static std::string Read(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    PackDir dir{"msc"};
    std::string msc, pack;
};

}  // namespace

TEST_F(MscPack, CheckIsCleanForAGoodPackAndNamesTheLineOfABrokenOne) {
    EXPECT_EQ(Run("check '" + pack + "'"), 0) << Output();
    std::string text = Read(pack);
    text.replace(text.find("tsize=64;"), 9, "tsize=0;");
    const std::string broken = dir.Write(text, "broken.msc");
    EXPECT_EQ(Run("check '" + broken + "'"), 1);
    EXPECT_NE(Output().find("broken.msc: line "), std::string::npos) << Output();
    EXPECT_NE(Output().find("texture slot 7: size 0"), std::string::npos) << Output();
}

TEST_F(MscPack, InfoSummarisesScenes) {
    EXPECT_EQ(Run("info '" + pack + "'"), 0);
    EXPECT_NE(Output().find("scene  0:   2 objects"), std::string::npos) << Output();
    EXPECT_NE(Output().find("\"rock, wet\""), std::string::npos) << Output();
}

TEST_F(MscPack, TextureSlotAndMeshAreWritten) {
    const std::string png = dir.Directory() + "slot9.png";
    EXPECT_EQ(Run("texture '" + pack + "' --slot 9 -o '" + png + "'"), 0) << Output();
    EXPECT_TRUE(std::filesystem::exists(png));
    EXPECT_NE(Run("texture '" + pack + "' --slot 7 -o '" + png + "'"), 0);  // no program

    const std::string obj = dir.Directory() + "torus.obj";
    EXPECT_EQ(Run("mesh '" + pack + "' --scene 0 --object 0 --time 500 --camera 3 -o '" + obj + "'"), 0) << Output();
    const std::string mesh = Read(obj);
    // A torus of 32 x 16 cells: two triangles per cell.
    size_t faces = 0;
    for (size_t at = mesh.find("\nf "); at != std::string::npos; at = mesh.find("\nf ", at + 1)) ++faces;
    EXPECT_EQ(faces, 1024u);
    EXPECT_NE(Run("mesh '" + pack + "' --scene 1 --object 0 -o '" + obj + "'"), 0);  // empty scene
}
