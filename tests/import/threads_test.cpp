// The thread tables made at build time from Debian's kxstitch-common schemes.
#include "import/threads.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

// Compares the built-in thread tables with the installed scheme files and with a few threads
// written out here. A scheme file is read whole as text and its opening floss tags are counted,
// with no XML parsing. A file that cannot be opened reads as an empty string.
std::string scheme(const std::string& name) {
    std::ifstream in("/usr/share/kxstitch/schemes/" + name + ".xml");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search resumes one character after each match, so overlapping matches would count too;
    // "<floss>" cannot overlap itself.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(ThreadTables, EveryThreadOfEachScheme) {
    struct Case {
        const char* id;
        const char* brand;
    };
    for (Case c : {Case{"dmc", "DMC"}, Case{"anchor", "Anchor"}, Case{"madeira", "Madeira"}}) {
        auto range = import::find_thread_range(c.id);
        ASSERT_TRUE(range) << c.id;
        EXPECT_EQ(range->brand, c.brand);
        std::string xml = scheme(c.id);
        // Without the scheme file there is nothing to count against, so just this size check is
        // skipped; the brand and duplicate checks still run.
        if (!xml.empty()) {
            EXPECT_EQ(range->threads.size(), count_of(xml, "<floss>")) << c.id;
        }
        std::set<std::string> codes;
        // insert reports false for a code already in the set, so the message names the repeated
        // code.
        for (const auto& t : range->threads)
            EXPECT_TRUE(codes.insert(t.code).second) << c.id << " " << t.code;
    }
    EXPECT_FALSE(import::find_thread_range("none"));
    EXPECT_EQ(import::thread_ranges().size(), 3u);
}

TEST(ThreadTables, KnownThreads) {
    struct Case {
        const char* range;
        const char* code;
        const char* name;
        uint8_t r, g, b;
    };
    // As the schemes give them (the names, and a name with a non-ASCII hyphen).
    const Case cases[] = {{"dmc", "Blanc", "White", 252, 251, 248},
                          {"dmc", "150", "Dusty Rose Ult Vy Dk", 171, 2, 73},
                          {"dmc", "606", "Orange\u2011Red Bright", 250, 50, 3},
                          {"anchor", "1", "Snow White", 253, 251, 255}};
    for (const Case& c : cases) {
        auto range = import::find_thread_range(c.range);
        ASSERT_TRUE(range);
        // Going through std::string compares the text of the codes, as c.code is a bare pointer.
        auto t = std::find_if(range->threads.begin(), range->threads.end(),
                              [&](const auto& t) { return std::string(t.code) == c.code; });
        // Stops the test here, because the checks below dereference t.
        ASSERT_NE(t, range->threads.end()) << c.code;
        EXPECT_STREQ(t->name, c.name);
        EXPECT_EQ(t->r, c.r);
        EXPECT_EQ(t->g, c.g);
        EXPECT_EQ(t->b, c.b);
    }
}

} // namespace
