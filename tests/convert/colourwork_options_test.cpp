// The converter's colourwork options: their defaults, which follow other options, and the
// combinations it refuses.
#include <gtest/gtest.h>

#include "convert/options.h"

namespace {

using chart::Colourwork_kind;
using convert::Options;
using convert::Usage_error;

// Appends the input and output names, so a case lists only its options: {"--float", "5"} becomes
// four arguments. The list is taken by value, which leaves a case's own vector unchanged.
std::variant<Options, Usage_error> parse(std::vector<const char*> args) {
    args.push_back("in.png");
    args.push_back("out.pdf");
    return convert::parse_options(args);
}

// A refusal is recorded as a failure with the option and its message, and default options are
// returned so the test carries on. The result may refer into r: when r is a temporary, copy the
// Options or read the field within the same statement, as the callers do.
const Options& ok(const std::variant<Options, Usage_error>& r) {
    if (auto* e = std::get_if<Usage_error>(&r)) ADD_FAILURE() << e->name << ": " << e->text;
    static const Options none;
    return std::holds_alternative<Options>(r) ? std::get<Options>(r) : none;
}

TEST(ColourworkOptions, DefaultsFollowTheGaugeAndTheColours) {
    const Options plain = ok(parse({}));
    EXPECT_EQ(plain.reduce.colourwork.kind, Colourwork_kind::none);
    EXPECT_EQ(plain.reduce.colours, 12);

    const Options stranded = ok(parse({"--colourwork", "stranded"}));
    EXPECT_EQ(stranded.reduce.colourwork.kind, Colourwork_kind::stranded);
    EXPECT_EQ(stranded.reduce.colours, 6);
    EXPECT_EQ(stranded.reduce.colourwork.per_row, 2);
    EXPECT_EQ(stranded.reduce.colourwork.max_run, 10); // an inch at 10 stitches per inch
    EXPECT_FALSE(stranded.reduce.round);
    // Colourwork is knitted, flat unless asked, in yarn rather than a thread range.
    EXPECT_EQ(stranded.pattern.knitting, pattern::Knitting::flat);
    EXPECT_FALSE(stranded.reduce.threads);
    EXPECT_TRUE(ok(parse({"--colourwork", "stranded", "--threads", "anchor"})).reduce.threads);

    struct Case {
        const char* gauge;
        int max_run;
    };
    // The limit follows the first gauge number: 5.5 expects 5, not 6, and 22 shows that the usual
    // 10 is no ceiling. At 2 stitches an inch the expected run is still 3.
    for (const Case& c : {Case{"5.5,7", 5}, Case{"2,3", 3}, Case{"22,30", 22}})
        EXPECT_EQ(
            ok(parse({"--gauge", c.gauge, "--colourwork=stranded"})).reduce.colourwork.max_run,
            c.max_run)
            << c.gauge;

    // Given values replace the defaults of 2, 10 and 6. The line also covers a capitalised kind
    // and both ways of writing a value, "--float=5" and "--per-row 3".
    const Options given = ok(parse({"--colourwork", "Stranded", "--per-row", "3", "--float=5",
                                    "--colours", "9", "--knitting", "round"}));
    EXPECT_EQ(given.reduce.colourwork.per_row, 3);
    EXPECT_EQ(given.reduce.colourwork.max_run, 5);
    EXPECT_EQ(given.reduce.colours, 9);
    EXPECT_TRUE(given.reduce.round);

    // Dithering goes with intarsia, while the refusals below include it with stranded.
    const Options intarsia = ok(parse({"--colourwork", "intarsia", "--dither", "fs"}));
    EXPECT_EQ(intarsia.reduce.colourwork.min_area, 4);
    EXPECT_EQ(intarsia.reduce.colours, 6);
    EXPECT_TRUE(intarsia.reduce.dither);
    EXPECT_EQ(
        ok(parse({"--colourwork", "intarsia", "--min-area", "12"})).reduce.colourwork.min_area, 12);
}

TEST(ColourworkOptions, RefusedWithTheOptionNamed) {
    struct Case {
        std::vector<const char*> args;
        const char* name;
        // True for a number outside its limits, false for a malformed value or an option that does
        // not suit the kind.
        bool out_of_range;
    };
    // The name expected is the option at fault, wherever it stands: --clean is refused though
    // --colourwork comes after it. In the last case 4 of 60 colours make 487,635 sets, against
    // 4,950 for the accepted 2 of 100.
    const Case cases[] = {
        {{"--colourwork", "fairisle"}, "--colourwork", false},
        {{"--colourwork", "stranded", "--per-row", "0"}, "--per-row", true},
        {{"--colourwork", "stranded", "--per-row", "9"}, "--per-row", true},
        {{"--colourwork", "stranded", "--per-row", "two"}, "--per-row", false},
        {{"--colourwork", "stranded", "--float", "0"}, "--float", true},
        {{"--colourwork", "stranded", "--float", "1in"}, "--float", false},
        {{"--colourwork", "intarsia", "--min-area", "0"}, "--min-area", true},
        {{"--per-row", "3"}, "--per-row", false},
        {{"--colourwork", "intarsia", "--float", "4"}, "--float", false},
        {{"--colourwork", "stranded", "--min-area", "4"}, "--min-area", false},
        {{"--colourwork", "stranded", "--dither", "fs"}, "--dither", false},
        {{"--clean", "3", "--colourwork", "stranded"}, "--clean", false},
        // Too many sets of colours to search in every row.
        {{"--colourwork", "stranded", "--per-row", "4", "--colours", "60"}, "--per-row", true},
    };
    for (const Case& c : cases) {
        auto r = parse(c.args);
        // Must stop the test here, since std::get below throws if the options were accepted.
        ASSERT_TRUE(std::holds_alternative<Usage_error>(r)) << c.name;
        const Usage_error& e = std::get<Usage_error>(r);
        EXPECT_EQ(e.name, c.name);
        EXPECT_EQ(e.out_of_range, c.out_of_range) << c.name << ": " << e.text;
        // The command prints a refusal as one line on stderr.
        EXPECT_EQ(e.text.find('\n'), std::string::npos);
    }
    // The largest search allowed is accepted.
    ok(parse({"--colourwork", "stranded", "--per-row", "2", "--colours", "100"}));
}

} // namespace
