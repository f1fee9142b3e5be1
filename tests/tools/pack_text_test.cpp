// The positions the pack reader and the check find in a text: line numbers
// counted by the search, by the check's line index, and the remembered search,
// each against a plain count or scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// Runs of list values read one after another, each either taken from the run
// before (same characters) or read value by value: the values and positions of
// plain ReadListValue calls, whatever the lines hold.
TEST(PackText, ARepeatedRunReadsWhatPlainValuesRead) {
    std::string repeated;
    for (int i = 0; i < 20; ++i) repeated += "0,0,0,0,0,0,0,0,\n";
    const std::string texts[] = {
        repeated,
        "64,0,0,0,0,300,-3200,0,\n" + repeated + "1,2,3,\n" + repeated,  // a short line shifts every run after it
        repeated + "0,0,0,0,0,0,0,0",                                        // the last run ends without its comma
        repeated + "0,0,0,0,0,0,0,0,0",                                      // ... and a longer one after a repeat
        repeated + "0,0,0,0,0,0,0,",                                         // the end comes a value early
        "5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,55,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5",  // same start, different digits after
        " 1 , 2 ,x3,+4,-5, ,\t6,7,\n 1 , 2 ,x3,+4,-5, ,\t6,7,\n 1 , 2 ,x3,+4,-5, ,\t6,7,",
        "9999999999,9,9,9,9,9,9,9,9999999999,9,9,9,9,9,9,9,",
        ",,,,,,,,,,,,,,,,,,,,,,,,",
        "",
    };
    for (const std::string& text : texts)
        for (int count : {1, 3, 8})
            for (size_t start : {size_t{0}, size_t{1}, size_t{2}}) {
                SCOPED_TRACE(testing::Message() << '"' << text << "\" " << count << " values from " << start);
                std::vector<int> values(static_cast<size_t>(count));
                std::string_view runText;
                size_t pos = std::min(start, text.size()), plainPos = pos;
                for (int run = 0; run < 60; ++run) {
                    ReadListRun(text, pos, values, runText);
                    for (int i = 0; i < count; ++i)
                        ASSERT_EQ(values[static_cast<size_t>(i)], ReadListValue(text, plainPos)) << "run " << run;
                    ASSERT_EQ(pos, plainPos) << "run " << run;
                }
                // From positions jumping about, backwards too, with the same remembered run.
                for (size_t k = 0; k <= text.size() + 1; ++k) {
                    pos = plainPos = (k * 7) % (text.size() + 2);
                    ReadListRun(text, pos, values, runText);
                    for (int i = 0; i < count; ++i)
                        ASSERT_EQ(values[static_cast<size_t>(i)], ReadListValue(text, plainPos)) << "from " << k * 7;
                    ASSERT_EQ(pos, plainPos) << "from " << k * 7;
                }
            }
}

// The line look-up from the line found last, with positions jumping about: the
// line of the plain search.
TEST(PackText, LineNumbersFromTheLastLineFoundAreTheSearchedOnes) {
    for (const std::string& text : kTexts) {
        const IndexedText indexed = IndexLines(text);
        const IndexedText searched = IndexLines(text);
        for (size_t k = 0; k <= 3 * (text.size() + 2); ++k) {
            const size_t pos = (k * 5 + k / 3) % (text.size() + 3);
            SCOPED_TRACE(testing::Message() << '"' << text << "\" at " << pos);
            EXPECT_EQ(LineNumberAt(indexed, pos), CountedLine(text, pos));
            EXPECT_EQ(LineNumberSearched(searched, pos), CountedLine(text, pos));
        }
    }
}

// The searches that look for one character alone, or for a line's start line
// feed by line feed: what a plain search for the whole string finds.
TEST(PackText, SearchesFindWhatAPlainSearchFinds) {
    auto plainLineStarting = [](std::string_view text, size_t from, std::string_view what) {
        if (from >= text.size()) return kNotFound;
        if ((from == 0 || text[from - 1] == '\n') && text.substr(from).starts_with(what)) return from;
        const size_t at = text.find("\n" + std::string(what), from);
        return at == kNotFound ? kNotFound : at + 1;
    };
    const std::string texts[] = {"",           "\n",         "end",          "\nend",   "x\nen\nend\n",
                                 "e\ne\nende", "tsize=\n\n", "a\ntsize=1;\n", "end\n\n", "\n\n\ne"};
    for (const std::string& text : texts)
        for (size_t from = 0; from <= text.size() + 1; ++from) {
            SCOPED_TRACE(testing::Message() << '"' << text << "\" from " << from);
            for (const char* what : {"end", "tsize=", "e", ""})
                EXPECT_EQ(FindLineStarting(text, from, what), plainLineStarting(text, from, what)) << what;
            for (const char* what : {"\n", "e", ";", "en"}) {
                const size_t plain = from >= text.size() ? kNotFound : text.find(std::string(what), from);
                EXPECT_EQ(FindFrom(text, from, what), plain) << what;
            }
        }
}
