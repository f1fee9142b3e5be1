// The positions the pack reader and the check find in a text: line numbers
// counted by the search, by the check's line index, and the remembered search,
// each against a plain count or scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/pack_text.h"
#include "tools/msc_findings.h"

namespace {

const std::string kTexts[] = {"", "\n", "a", "a\nb", "\n\n\nx\n", "one\ntwo\n\nfour,;mname=\nmname=x;\n\n,,", "no line feed"};

int CountedLine(std::string_view text, size_t pos) {
    pos = std::min(pos, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
}

}  // namespace

TEST(PackText, LineNumbersAreTheLineFeedsCountedBefore) {
    for (const std::string& text : kTexts) {
        const IndexedText indexed = IndexLines(text);
        for (size_t pos = 0; pos <= text.size() + 2; ++pos) {
            SCOPED_TRACE(testing::Message() << '"' << text << "\" at " << pos);
            EXPECT_EQ(LineNumberAt(text, pos), CountedLine(text, pos));
            EXPECT_EQ(LineNumberAt(indexed, pos), CountedLine(text, pos));
        }
    }
}

// Searches from every position forward and then from every position in turn
// through one remembered search: each finds what a fresh search finds.
TEST(PackText, ARememberedSearchFindsWhatAFreshSearchFinds) {
    for (const std::string& text : kTexts) {
        for (const char* what : {"\n", ",", "mname=", ";"}) {
            RememberedSearch search;
            for (int pass = 0; pass < 2; ++pass)
                for (size_t k = 0; k <= text.size() + 1; ++k) {
                    const size_t pos = pass == 0 ? k : (k * 7) % (text.size() + 2);  // forward, then jumping about
                    SCOPED_TRACE(testing::Message() << '"' << text << "\" " << what << " from " << pos);
                    EXPECT_EQ(FindRemembered(text, pos, what, search), FindFrom(text, pos, what));
                }
        }
    }
}
