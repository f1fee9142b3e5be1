/*
 * Checks the fixed command catalogue: chosen row numbers must carry the expected names, parameter
 * counts, labels and defaults, and the lookup helpers must agree with the table row by row. Rows
 * whose names begin with a colon are section headers with no kernel.
 */
#include "texture/catalogue.h"

#include <gtest/gtest.h>

#include <cstring>

// Header rows such as "::Generators" sit at rows 0, 10, 16 and 47 with no parameters, and the
// table closes with "end" at row 61.
TEST(Catalogue, RowsInTheirFixedOrder) {
    const auto& rows = CommandCatalogue();
    struct Row { int number; const char* name; int count; };
    const Row expected[] = {
        {0, "::Generators", 0}, {1, "Cells", 4},       {9, "RenderScene", 2},  {10, "::Geometry", 0},
        {15, "DrwTxt", 3},      {16, "::Filters", 0},  {23, "Blur", 2},        {29, "Map2dPShift", 3},
        {30, "Map2dPShift2", 5}, {40, "Mixer", 5},     {42, "Clear", 0},       {43, "ClearRGB", 0},
        {45, "InvertAlfa", 0},  {46, "ClearAlfa", 0},  {47, "::Color", 0},     {48, "Invert", 0},
        {50, "AdjustColor", 3}, {52, "SetTxBase", 7},  {58, "CycleAnimP", 1},  {59, "LoadTGA", 0},
        {60, "Empty", 0},       {61, "end", 0},
    };
    for (const Row& r : expected) {
        EXPECT_STREQ(rows[r.number].name, r.name) << r.number;
        EXPECT_EQ(rows[r.number].paramCount, r.count) << r.name;
    }
}

TEST(Catalogue, LabelsAndDefaults) {
    const auto& rows = CommandCatalogue();
    EXPECT_STREQ(rows[11].labels[3], "heith");
    EXPECT_EQ(rows[11].defaults[2], 32);
    EXPECT_STREQ(rows[27].labels[3], "saturnation");
    EXPECT_STREQ(rows[6].labels[0], "type (0-2)");
    EXPECT_EQ(rows[6].defaults[1], 64);
    EXPECT_STREQ(rows[40].labels[4], "type (0-5)");
    EXPECT_EQ(rows[40].defaults[0], 99);
    EXPECT_STREQ(rows[55].labels[6], "7");
    EXPECT_EQ(rows[55].defaults[6], 128);
    EXPECT_EQ(rows[1].defaults[0], 166);
    EXPECT_EQ(rows[4].defaults[3], 13);
}

// Row 61, "end", has no colon, yet KernelFor(61) must be null, so these checks only agree if
// kCommandRows stops before it.
TEST(Catalogue, EveryCommandRowHasAKernelAndHeadersHaveNone) {
    const auto& rows = CommandCatalogue();
    int headers = 0;
    for (int k = 0; k < kCommandRows; ++k) {
        const bool header = rows[k].name[0] == ':';
        headers += header;
        EXPECT_EQ(IsHeaderRow(k), header) << k;
        EXPECT_EQ(KernelFor(k) == nullptr, header) << rows[k].name;
        EXPECT_LE(rows[k].paramCount, kMaxCommandParams);
        // Looking a name up must give back its own row, so no name appears twice before its row.
        EXPECT_EQ(FindCommandByName(rows[k].name), k);
    }
    EXPECT_EQ(headers, 4);
    EXPECT_EQ(KernelFor(-1), nullptr);
    EXPECT_EQ(KernelFor(61), nullptr);
    EXPECT_EQ(KernelFor(kUnknownCommand), nullptr);
}
