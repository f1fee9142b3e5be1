// End-to-end: the msc pack subcommands on a written pack.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "pack_fixture.h"

namespace {

// Each test runs the built msc program as a separate process. SetUp fails the test when the binary
// is absent and writes the fixture's sample pack as data.msc in a fresh directory.
class MscPack : public ::testing::Test {
protected:
    void SetUp() override {
        msc = std::string(BIN_DIR) + "/msc";
        ASSERT_TRUE(std::filesystem::exists(msc)) << msc << " is missing: build the msc target first";
        pack = dir.Write(WriteOrDie(*SampleEngine()));
    }
    // Both stdout and stderr go to out.txt, which each run overwrites. The exit code is returned,
    // or -1 when the process did not exit normally.
    int Run(const std::string& arguments) {
        const std::string command = "'" + msc + "' " + arguments + " >'" + dir.Directory() + "out.txt' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Holds only the output of the most recent Run.
    std::string Output() { return Read(dir.Directory() + "out.txt"); }
    static std::string Read(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        // Reads the whole file as bytes; a file that cannot be opened yields an empty string.
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    PackDir dir{"msc"};
    std::string msc, pack;
};

}  // namespace

// A good pack must check with exit 0. A damaged one must exit with 1, naming the file and line and
// the bad value.
TEST_F(MscPack, CheckIsCleanForAGoodPackAndNamesTheLineOfABrokenOne) {
    EXPECT_EQ(Run("check '" + pack + "'"), 0) << Output();
    std::string text = Read(pack);
    // The sample engine gives slot 9 a size of 16, so turning that 9-character header into size 0
    // should be reported against texture slot 9.
    text.replace(text.find("tsize=16;"), 9, "tsize=0;");
    const std::string broken = dir.Write(text, "broken.msc");
    EXPECT_EQ(Run("check '" + broken + "'"), 1);
    EXPECT_NE(Output().find("broken.msc: line "), std::string::npos) << Output();
    EXPECT_NE(Output().find("texture slot 9: size 0"), std::string::npos) << Output();
}

// Geometry problems name the line where the offending value stands; objects that
// will draw nothing are reported with the vertex count they would need.
TEST_F(MscPack, CheckNamesTheLineOfGeometryProblemsAndObjectsThatDrawNothing) {
    auto engine = SampleEngine();
    SceneTable& s = engine->scenes;
    s.Object(0, 0).rows = 1;   // a one-row torus: field line 6 of scene 0 is line 10
    s.Object(0, 1).kind = 40;  // field line 14 of scene 0 is line 18
    SceneObject& cube = s.Object(2, 0);
    cube.kind = Cube;
    cube.rows = cube.columns = 100;  // scene 2's field line 6 is line 64
    const std::string path = dir.Write(WriteOrDie(*engine), "geometry.msc");
    EXPECT_EQ(Run("check '" + path + "'"), 1);
    const std::string out = Output();
    // Each expected message has the form path:line:column: error: part: detail, with the column 1
    // in every case.
    for (const std::string& expected :
         {path + ":10:1: error: geometry block: scene 0 object 0: a torus with one row draws nothing",
          path + ":18:1: error: geometry block: scene 0 object 1: kind 40 names no object kind",
          path + ":64:1: error: geometry block: scene 2 object 0: its 100 x 100 cube grid draws nothing: it needs "
                 "360000 vertices, more than the 327680 the mesh buffer holds"})
        EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
}

TEST_F(MscPack, UsageErrorsExitWithTwo) {
    // Covers a missing pack argument, missing required options, a scene or slot number out of
    // range, and an unknown command. All of these must exit with 2, apart from the 1 that check
    // gives for a bad pack.
    const std::vector<std::string> usages = {"check",
                                             "info",
                                             "mesh '" + pack + "' --scene 0",
                                             "mesh '" + pack + "' --scene 99 --object 0 -o x",
                                             "render '" + pack + "'",
                                             "texture '" + pack + "' --slot 300 -o x.png",
                                             "texture",
                                             "music",
                                             "no-such-command"};
    for (const std::string& args : usages)
        EXPECT_EQ(Run(args), 2) << "msc " << args << "\n" << Output();
}

TEST_F(MscPack, InfoSummarisesScenes) {
    EXPECT_EQ(Run("info '" + pack + "'"), 0);
    // The fixture gives scene 0 two objects. The material name is printed in quotes, and it holds
    // a comma and a space.
    EXPECT_NE(Output().find("scene  0:   2 objects"), std::string::npos) << Output();
    EXPECT_NE(Output().find("\"rock, wet\""), std::string::npos) << Output();
}

TEST_F(MscPack, TextureSlotAndMeshAreWritten) {
    const std::string png = dir.Directory() + "slot9.png";
    EXPECT_EQ(Run("texture '" + pack + "' --slot 9 -o '" + png + "'"), 0) << Output();
    EXPECT_TRUE(std::filesystem::exists(png));
    // Slot 7 is a render target with no stages in the sample, so exporting it must fail.
    EXPECT_NE(Run("texture '" + pack + "' --slot 7 -o '" + png + "'"), 0);  // no program

    const std::string obj = dir.Directory() + "torus.obj";
    // Object 0 of scene 0 is the fixture's torus with 32 columns and 16 rows: 512 cells at two
    // triangles each gives the 1024 faces counted below.
    EXPECT_EQ(Run("mesh '" + pack + "' --scene 0 --object 0 --time 500 --camera 3 -o '" + obj + "'"), 0) << Output();
    const std::string mesh = Read(obj);
    // A torus of 32 x 16 cells: two triangles per cell.
    size_t faces = 0;
    // Counts face lines by the text "\nf ", so a face on the very first line of the file would not
    // be counted.
    for (size_t at = mesh.find("\nf "); at != std::string::npos; at = mesh.find("\nf ", at + 1)) ++faces;
    EXPECT_EQ(faces, 1024u);
    // Scene 1 has no objects, so object 0 does not exist there.
    EXPECT_NE(Run("mesh '" + pack + "' --scene 1 --object 0 -o '" + obj + "'"), 0);  // empty scene
}
