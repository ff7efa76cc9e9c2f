// The chart library's codec: charts written and read back (every kind and code size, with
// and without a thread key), the bytes around the key block, damaged key blocks, the
// errors of the reader, and the decoder's end once the image is full.
#include "chart/codec.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <variant>

#include "chart/bytes.h"
#include "chart/decoder.h"
#include "chart/header.h"
#include "chart/key.h"
#include "support/chart_files.h"
#include "support/gif_read.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;
using chart::Chart;
using chart::File_kind;

// Fills every stitch with a number from 0 to colors - 1. The generator is seeded by the caller and
// mt19937 gives the same sequence everywhere, so two calls with the same arguments give equal
// charts; the tests that build one chart twice rely on that. A stitch is one byte, so colors must
// not pass 256.
Chart noisy_chart(int w, int h, int colors, unsigned seed) {
    Chart c = chart::blank_chart(w, h);
    std::mt19937 rng(seed);
    for (uint8_t& s : c.stitches)
        s = static_cast<uint8_t>(rng() % colors);
    return c;
}

// A chart with everything a chart file keeps changed from the defaults.
Chart settled_chart(int w, int h, unsigned seed) {
    // With 254 colours the stitches run from 0 to 253, and 253 is the highest number a key line
    // may carry in these tests.
    Chart c = noisy_chart(w, h, 254, seed);
    c.palette[3] = 36;
    c.palette[9] = 7;
    // The values stay within 1 to 15 and cycle through three colours: symbol 1 gets 5 + 1 = 6,
    // symbol 2 gets 10 + 1 = 11, symbol 3 gets 0 + 1 = 1. Entry 0 keeps its default.
    for (int k = 1; k <= chart::SYMBOLS; ++k)
        c.symbol_colors[k] = static_cast<uint8_t>((k * 5) % 15 + 1);
    // 12.5 is exact as a float and 8.05 is not.
    c.gauge = {12.5f, 8.05f};
    c.lines = {5, 7};
    return c;
}

// Adds three threads to settled_chart, chosen for the edges of the key: the first number, a name
// with two-byte characters, and number 253 with all texts empty. The last is still an entry,
// because the thread is present even though its brand, code and name are not.
Chart keyed_chart(int w, int h, unsigned seed) {
    Chart c = settled_chart(w, h, seed);
    c.key[1] = chart::Thread{"DMC", "310", "Black", {0, 0, 0}};
    c.key[2] = chart::Thread{"Anchor", "403", "Black \xc3\xa9\xc3\xa8", {0x1e, 0x10, 0x8f}};
    c.key[253] = chart::Thread{"", "", "", {0xff, 0x80, 0x01}};
    return c;
}

// keyed_chart, or settled_chart without a key, with every pattern setting changed.
Chart patterned_chart(int w, int h, unsigned seed, bool with_key) {
    Chart c = with_key ? keyed_chart(w, h, seed) : settled_chart(w, h, seed);
    c.pattern.title = "Roses \xc3\xa0 Anna";
    c.pattern.paper = chart::Paper::letter;
    c.pattern.cell_mm = 2.7;
    c.pattern.style = chart::Pattern_style::both;
    c.pattern.knitting = chart::Knitting::flat;
    c.pattern.fabric_count = 14.5;
    c.pattern.strands = 3;
    c.pattern.yarn_per_stitch_cm = 1.85;
    return c;
}

// patterned_chart with the rules of knitting colourwork.
Chart colourwork_chart(int w, int h, unsigned seed, chart::Colourwork_kind kind) {
    Chart c = patterned_chart(w, h, seed, true);
    c.pattern.colourwork = {kind, 3, 5, 9};
    return c;
}

Chart read_ok(const Bytes& bytes) {
    return test_support::read_chart_ok(bytes);
}

// Expects the bytes to be refused and returns the error for the caller to compare. If they are
// read after all, the failure is recorded without stopping the test, and the default error
// returned lets the caller's own checks run on.
chart::Error read_error(const Bytes& bytes) {
    auto r = chart::read_chart(bytes);
    if (auto* e = std::get_if<chart::Error>(&r)) {
        EXPECT_TRUE(e->path.empty()) << "bytes in memory have no file name";
        return *e;
    }
    ADD_FAILURE() << "read although it should not be";
    return {};
}

// Where the code size byte stands: after the signature, screen descriptor, 16-entry table
// and image descriptor, and for a chart file the settings block.
size_t code_size_at(File_kind kind) {
    // Gives 71 for a picture or a print image and 330 for a chart. It holds only for files written
    // with the 16-entry table, since a larger table moves everything after it.
    return 13 + 48 + 10 + (kind == File_kind::chart ? 259 : 0);
}

// One case of the round trip. The code size is the byte expected in the file, and the description
// also becomes the test's name, so two descriptions must still differ once their blanks and signs
// are replaced.
struct Round_trip {
    const char* what;
    File_kind kind;
    Chart chart;
    int code_size;
};

class Written_and_read : public ::testing::TestWithParam<Round_trip> {};

// Writes the chart, checks the code size byte and the trailer at their fixed places, then compares
// the chart read back as a whole. A field that the writer drops or the reader fails to restore
// shows up here when its value differs from the default, which is why the charts above change so
// many of them.
TEST_P(Written_and_read, GivesTheSameChart) {
    const Round_trip& c = GetParam();
    const Bytes file = chart::write_chart(c.chart, c.kind);
    // Must stop the test on failure, because the next line indexes the file at this place.
    ASSERT_GT(file.size(), code_size_at(c.kind));
    EXPECT_EQ(file[code_size_at(c.kind)], c.code_size);
    EXPECT_EQ(file.back(), ';');
    EXPECT_EQ(read_ok(file), c.chart);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Written_and_read,
    ::testing::Values(
        Round_trip{"picture 1x1", File_kind::picture, noisy_chart(1, 1, 2, 1), 8},
        Round_trip{"picture 37x23", File_kind::picture, noisy_chart(37, 23, 16, 2), 8},
        // 256 colours of noise fill the table at 12 bits: clear codes along the way.
        Round_trip{"picture 640x480", File_kind::picture, noisy_chart(640, 480, 256, 3), 8},
        Round_trip{"chart without key", File_kind::chart, settled_chart(41, 17, 4), 8},
        Round_trip{"chart 640x480 without key", File_kind::chart, settled_chart(640, 480, 5), 8},
        Round_trip{"chart with key", File_kind::chart, keyed_chart(13, 29, 6), 8},
        Round_trip{"chart with key and pattern settings", File_kind::chart,
                   patterned_chart(13, 29, 6, true), 8},
        Round_trip{"chart with pattern settings alone", File_kind::chart,
                   patterned_chart(31, 9, 10, false), 8},
        Round_trip{"stranded chart", File_kind::chart,
                   colourwork_chart(20, 7, 12, chart::Colourwork_kind::stranded), 8},
        Round_trip{"intarsia chart", File_kind::chart,
                   colourwork_chart(9, 30, 13, chart::Colourwork_kind::intarsia), 8},
        Round_trip{"print image", File_kind::print_image, noisy_chart(300, 90, 16, 7), 4}),
    [](const auto& info) {
        // A test name may hold letters, digits and underscores, so "picture 1x1" becomes
        // "picture_1x1". The cast to unsigned char is needed because isalnum is undefined for
        // negative values.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// Compares two files of the same chart, one with and one without its key, so that the key block
// can be located as the difference between them, and then takes the block itself apart.
TEST(Key_block, StandsAfterTheImageDataAndAChartWithoutKeyHasNone) {
    Chart keyed = keyed_chart(20, 10, 8);
    Chart plain = keyed;
    plain.key = {};
    const Bytes with = chart::write_chart(keyed, File_kind::chart);
    const Bytes without = chart::write_chart(plain, File_kind::chart);
    // Without a key: image data, its terminator, the trailer.
    ASSERT_GE(without.size(), 2u);
    // The last byte is the trailer, so the one before it is the zero that ends the image data's
    // sub-blocks.
    EXPECT_EQ(without[without.size() - 2], 0);
    // With one: the same bytes up to the trailer, then the key block and the trailer.
    Bytes expected(without.begin(), without.end() - 1);
    const Bytes block = chart::key_block(keyed.key);
    expected.insert(expected.end(), block.begin(), block.end());
    expected.push_back(';');
    EXPECT_EQ(with, expected);
    // The block: an application extension "GIFCHTKY1.0" with the lines and their CRC.
    ASSERT_GT(block.size(), 14u);
    // 0x21 starts an extension, 0xFF marks it as an application extension, and 11 is the length of
    // the identifier that follows.
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 3), Bytes({0x21, 0xFF, 11}));
    EXPECT_EQ(std::string(block.begin() + 3, block.begin() + 14), "GIFCHTKY1.0");
    // The text starts after the 3 opening bytes, the 11 of the identifier and one sub-block length
    // byte, 15 in all, and stops before the terminator. It can be read in one piece because these
    // lines, 83 bytes with the CRC line, fit into a single sub-block of up to 255 bytes.
    const std::string text(block.begin() + 15, block.end() - 1);
    const std::string first_line = "1\tDMC\t310\tBlack\t000000\n";
    EXPECT_EQ(text.substr(0, first_line.size()), first_line);
    // Looking for the thread line and the start of the CRC line together proves that nothing
    // stands between them when no pattern setting is changed.
    EXPECT_NE(text.find("253\t\t\t\tff8001\ncrc32 "), std::string::npos);
    EXPECT_EQ(block.back(), 0);
}

// The text lines of a chart file's key block, which stands just before the trailer.
std::string block_lines(const Bytes& file, size_t block_at) {
    // Skips the 15 bytes before the text and drops the terminator and the trailer at the end. This
    // works only while the text fits into one sub-block; past 255 bytes, further length bytes
    // would turn up among the lines. The longest text used here has 203 bytes.
    return std::string(file.begin() + static_cast<long>(block_at) + 15, file.end() - 2);
}

TEST(Key_block, PatternSettingsMakeVersionOneOneWithALineEachAfterTheThreads) {
    Chart plain = keyed_chart(12, 8, 11);
    plain.key = {};
    // Where the trailer stands in a file without a key is where the block begins in a file with
    // one. The offset serves the files below too, because they have the same size, seed and
    // settings and so the same bytes before the block.
    const size_t block_at = chart::write_chart(plain, File_kind::chart).size() - 1;

    // Default settings: the file is what it was before settings were kept.
    Chart keyed = keyed_chart(12, 8, 11);
    Bytes expected(chart::write_chart(plain, File_kind::chart));
    expected.pop_back();
    const Bytes old_block = chart::key_block(keyed.key);
    expected.insert(expected.end(), old_block.begin(), old_block.end());
    expected.push_back(';');
    EXPECT_EQ(chart::write_chart(keyed, File_kind::chart), expected);

    // The same threads with changed pattern settings: the block now names version 1.1, while the
    // default settings above kept 1.0.
    const Bytes file = chart::write_chart(patterned_chart(12, 8, 11, true), File_kind::chart);
    EXPECT_EQ(std::string(file.begin() + static_cast<long>(block_at) + 3,
                          file.begin() + static_cast<long>(block_at) + 14),
              "GIFCHTKY1.1");
    const std::string lines = block_lines(file, block_at);
    // Starts with the last thread line and ends with the start of the CRC line, so one search
    // checks the order of the settings, their spelling and that no other line comes between.
    const std::string settings = "253\t\t\t\tff8001\n"
                                 "title\tRoses \xc3\xa0 Anna\n"
                                 "paper\tletter\n"
                                 "cell\t2.7\n"
                                 "style\tboth\n"
                                 "numbering\tknitting-flat\n"
                                 "fabric\t14.5\n"
                                 "strands\t3\n"
                                 "yarn-per-stitch\t1.85\n"
                                 "crc32 ";
    EXPECT_NE(lines.find(settings), std::string::npos) << lines;

    // Settings without a thread key still make a block; the unset ones have no line.
    Chart alone = plain;
    // One changed setting is enough to bring a block. The title, paper, cell, style and strands
    // lines are then written with their default values as well, while fabric and yarn have no
    // value and get no line.
    alone.pattern.knitting = chart::Knitting::round;
    const Bytes alone_file = chart::write_chart(alone, File_kind::chart);
    // Makes sure there is a block to cut out, since block_lines does arithmetic on iterators
    // without checking the length.
    ASSERT_GT(alone_file.size(), block_at + 20);
    // The checksum is cut off before comparing, so that the expected text need not carry a
    // computed value; reading the file back checks it instead.
    const std::string alone_lines = block_lines(alone_file, block_at);
    EXPECT_EQ(alone_lines.substr(0, alone_lines.rfind("crc32 ")),
              "title\t\npaper\ta4\ncell\t3\nstyle\tcolour\nnumbering\tknitting-round\n"
              "strands\t2\n");
    EXPECT_EQ(read_ok(alone_file), alone);
}

// A key block of that version ("1.0", "1.1") holding the lines and their CRC.
Bytes block_of(const std::string& version, const std::string& lines) {
    // The CRC covers the lines with their line ends but not the CRC line itself.
    const uint32_t crc = static_cast<uint32_t>(::crc32(
        0, reinterpret_cast<const Bytef*>(lines.data()), static_cast<uInt>(lines.size())));
    char text[32];
    // Eight lower-case digits with leading zeros: the line is always 15 characters, well within
    // the buffer.
    std::snprintf(text, sizeof text, "crc32 %08x\n", crc);
    const std::string all = lines + text;
    Bytes b = {0x21, 0xFF, 11};
    const std::string id = "GIFCHTKY" + version;
    b.insert(b.end(), id.begin(), id.end());
    // Sub-blocks carry at most 255 bytes, each after its own length byte. A text of 300 bytes
    // becomes 255 and 45. Breaks fall wherever the count runs out, even inside a line, so a reader
    // has to join the pieces before looking for lines.
    for (size_t at = 0; at < all.size(); at += 255) {
        const size_t n = std::min<size_t>(255, all.size() - at);
        b.push_back(static_cast<uint8_t>(n));
        b.insert(b.end(), all.begin() + static_cast<long>(at),
                 all.begin() + static_cast<long>(at + n));
    }
    // A sub-block of length 0 ends the extension.
    b.push_back(0);
    return b;
}

// Each case puts a valid thread line before some setting lines and gives the settings that should
// remain. The thread must survive in every case, which separates a setting that is merely passed
// over from damage that spoils the block.
TEST(Key_block, SettingsUnknownOrOutOfRangeArePassedOverAndTheRestKept) {
    const std::string thread = "5\tDMC\t321\tRed\tc72b3b\n";
    struct Case {
        const char* lines;
        chart::Pattern_settings expected;
    };
    chart::Pattern_settings flat;
    flat.knitting = chart::Knitting::flat;
    chart::Pattern_settings fourteen;
    fourteen.fabric_count = 14;
    // The numbers 3 and 5 come from the per-row and float lines; 4 is what remains in the last
    // member when no acceptable line sets it. The longer case repeats the settings with values to
    // be passed over, so the earlier values must stand and not be replaced or reset.
    chart::Pattern_settings stranded = flat;
    stranded.colourwork = {chart::Colourwork_kind::stranded, 3, 5, 4};
    // clang-format off
    const Case cases[] = {
        {"numbering\tknitting-flat\n", flat},
        {"numbering\tknitting-flat\nbobbins\tmany\n", flat},  // a later setting
        {"numbering\tknitting-flat\ncolourwork\tstranded\nper-row\t3\nfloat\t5\n", stranded},
        {"numbering\tknitting-flat\ncolourwork\tstranded\nper-row\t3\nfloat\t5\n"
         "per-row\t9\nfloat\t0\nmin-area\t2.5\ncolourwork\tfairisle\n", stranded},
        {"numbering\tknitting-flat\ncell\t1.5\n", flat},            // below the smallest
        {"numbering\tknitting-flat\ncell\t3mm\n", flat},
        {"numbering\tknitting-flat\nstrands\t7\n", flat},
        {"numbering\tknitting-flat\nstrands\t2.5\n", flat},
        {"numbering\tknitting-flat\nyarn-per-stitch\t0\n", flat},
        {"numbering\tknitting-flat\npaper\tA3\n", flat},
        {"numbering\tsideways\nfabric\t14\n", fourteen},
        {"fabric\t101\nfabric\t14\n", fourteen},
    };
    // clang-format on
    for (const Case& k : cases) {
        SCOPED_TRACE(k.lines);
        const Bytes block = block_of("1.1", thread + k.lines);
        // The source begins at the extension's first byte, 0x21, and not at the text.
        chart::Byte_source in(block);
        const chart::Key_contents back = chart::read_key_contents(in);
        EXPECT_TRUE(back.key[5].has_value());
        EXPECT_EQ(back.pattern, k.expected);
    }
    // A setting line in a block of version 1.0, or one without its tab, spoils the block.
    for (const Bytes& bad : {block_of("1.0", thread + "numbering\tknitting-flat\n"),
                             block_of("1.1", thread + "numbering knitting-flat\n")}) {
        chart::Byte_source in(bad);
        const chart::Key_contents back = chart::read_key_contents(in);
        EXPECT_FALSE(back.key[5].has_value());
        EXPECT_EQ(back.pattern, chart::Pattern_settings{});
    }
}

// Cuts the file at three growing lengths and checks that the strict reading names the row where
// the data gave out, while the ordinary reading still returns a chart of full height.
TEST(Reader, AskedForTheWholeImageRefusesDataThatEndsBeforeTheLastRow) {
    const Chart c = settled_chart(40, 30, 12);
    const Bytes file = chart::write_chart(c, File_kind::chart);
    const size_t data = code_size_at(File_kind::chart);
    chart::Read_options whole;
    whole.whole_image = true;
    // Starting from 0 means that the first cut must already report row 1 or later. The lengths
    // below have to stay in rising order, since each row found is compared with the one before.
    int last_row = 0;
    for (const size_t keep : {data + 200, data + (file.size() - data) / 2, file.size() - 8}) {
        SCOPED_TRACE(keep);
        const Bytes cut(file.begin(), file.begin() + static_cast<long>(keep));
        chart::Byte_source in(cut);
        const auto r = chart::read_chart(in, whole);
        ASSERT_TRUE(std::holds_alternative<chart::Error>(r));
        const chart::Error& e = std::get<chart::Error>(r);
        EXPECT_EQ(e.code, chart::Error_code::cut_short);
        EXPECT_EQ(e.limit, 30);
        EXPECT_GT(e.found, last_row); // the more data, the later the row it ends in
        EXPECT_LE(e.found, 30);
        last_row = e.found;
        // Read as far as it goes when the whole is not asked for.
        EXPECT_EQ(read_ok(cut).height, 30);
    }
    // The control: the same option accepts the uncut file, so the refusals above come from the
    // missing data alone.
    chart::Byte_source in(file);
    EXPECT_TRUE(std::holds_alternative<Chart>(chart::read_chart(in, whole)));
}

// Tabs separate the fields and line ends separate the threads, so either one inside a name would
// break the line apart on reading. Each is replaced by one blank, which keeps the length: "12\n3"
// comes back as "12 3".
TEST(Key_block, TabsAndLineEndsInNamesBecomeBlanks) {
    chart::Thread_key key{};
    key[7] = chart::Thread{"My\tbrand", "12\n3", "Sky blue", {1, 2, 3}};
    const Bytes block = chart::key_block(key);
    chart::Byte_source in(block);
    const chart::Thread_key back = chart::read_key_block(in);
    ASSERT_TRUE(back[7].has_value());
    EXPECT_EQ(back[7]->brand, "My brand");
    EXPECT_EQ(back[7]->code, "12 3");
}

// Goes through a whole file and not just the block, showing that an overlong title is shortened to
// the limit and does not cost the chart its settings.
TEST(Key_block, APatternTitlePastTheLongestIsCutOnWriting) {
    Chart c = patterned_chart(4, 3, 5, true);
    c.pattern.title = std::string(16000, 'T');
    EXPECT_EQ(read_ok(chart::write_chart(c, File_kind::chart)).pattern.title,
              std::string(chart::MAX_THREAD_TEXT, 'T'));
}

// Entry 3 has a name exactly at the limit and must come back whole; entry 4 has a brand one byte
// over it and a name far over it; entry 5 tests a cut that would fall inside a character.
TEST(Key_block, TextsPastTheLongestAKeyGivesAreCutOnWritingAndRefusedOnReading) {
    const std::string most(chart::MAX_THREAD_TEXT, 'n');
    chart::Thread_key key{};
    key[3] = chart::Thread{"DMC", "310", most, {0, 0, 0}};
    // Two-byte characters whose last would straddle the limit.
    key[4] = chart::Thread{std::string(chart::MAX_THREAD_TEXT + 1, 'b'),
                           "1",
                           std::string(16000, 'e').append("\xc3\xa9"),
                           {1, 1, 1}};
    // The single x puts the first byte of every accented character at an odd index. With a limit
    // of 10, index 9 would be such a first byte, so the half character is dropped and 9 bytes
    // remain. The expected length of one less than the limit therefore needs an even limit no
    // larger than 400, the text being 401 bytes long.
    std::string accents = "x";
    for (int k = 0; k < 200; ++k)
        accents += "\xc3\xa9";
    key[5] = chart::Thread{"DMC", "1", accents, {2, 2, 2}};
    const Bytes block = chart::key_block(key);
    chart::Byte_source in(block);
    const chart::Thread_key back = chart::read_key_block(in);
    // Checked before the entries are dereferenced, as an empty optional must not be.
    ASSERT_TRUE(back[3] && back[4] && back[5]);
    EXPECT_EQ(back[3]->name, most);
    EXPECT_EQ(back[4]->brand, std::string(chart::MAX_THREAD_TEXT, 'b'));
    EXPECT_EQ(back[4]->name, std::string(chart::MAX_THREAD_TEXT, 'e'));
    EXPECT_EQ(back[5]->name, accents.substr(0, chart::MAX_THREAD_TEXT - 1));
}

// The chart file of keyed_chart with its key block changed by damage.
struct Damage {
    // The function takes the file by value and returns the changed copy; block_at is the offset of
    // the block's first byte. The description is used as the test name unchanged, so it may hold
    // only letters, digits and underscores.
    const char* what;
    Bytes (*apply)(Bytes file, size_t block_at);
};

// Offset 14 is the sub-block length and 15 the entry number, so the byte changed is the tab behind
// the number, 0x09 turning into 0x08. The lengths stay right, and the block can still be walked to
// its end.
Bytes flip_in_lines(Bytes f, size_t at) {
    f[at + 16] ^= 0x01; // a letter of the first line: the CRC no longer checks
    return f;
}
// Keeps the 15 leading bytes and 25 bytes of text: the whole first line of 23 bytes and the start
// of the second. The sub-block's length byte now promises more than the file holds.
Bytes cut_in_block(Bytes f, size_t at) {
    f.resize(at + 40);
    return f;
}
// The lines and their CRC are complete here, and still the key must not be used. The offset is not
// needed because the cut is counted from the end.
Bytes cut_before_terminator(Bytes f, size_t) {
    f.resize(f.size() - 2); // the block terminator and the trailer gone
    return f;
}
// The version follows the 3 opening bytes and the 8 letters of the name, so its first digit is at
// offset 11. The CRC does not cover the identifier and still agrees.
Bytes unknown_version(Bytes f, size_t at) {
    f[at + 11] = '2'; // "GIFCHTKY2.0"
    return f;
}
// Changes the first letter of the identifier, making it an extension that belongs to some other
// program.
Bytes other_application(Bytes f, size_t at) {
    f[at + 3] = 'X';
    return f;
}

class Damaged_key : public ::testing::TestWithParam<Damage> {};

// Whatever happens to the block, the stitches and settings before it must be read as usual. The
// comparison is with the same chart without its key, so a key taken over in part would fail it as
// well.
TEST_P(Damaged_key, GivesTheChartWithoutKey) {
    const Chart keyed = keyed_chart(9, 6, 9);
    const Bytes file = chart::write_chart(keyed, File_kind::chart);
    Chart plain = keyed;
    plain.key = {};
    const size_t block_at = chart::write_chart(plain, File_kind::chart).size() - 1;
    // Confirms that the offset really points at an extension; otherwise the damage would land
    // elsewhere and the test would prove nothing.
    ASSERT_EQ(file[block_at], 0x21);
    const Chart c = read_ok(GetParam().apply(file, block_at));
    EXPECT_FALSE(c.has_key());
    EXPECT_EQ(c, plain);
}

INSTANTIATE_TEST_SUITE_P(Blocks, Damaged_key,
                         ::testing::Values(Damage{"bad_crc", flip_in_lines},
                                           Damage{"cut_inside", cut_in_block},
                                           Damage{"no_terminator", cut_before_terminator},
                                           Damage{"unknown_version", unknown_version},
                                           Damage{"other_application", other_application}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(Key_block, LinesThatDoNotCheckSpoilTheWholeKeyEvenWithAGoodCrc) {
    // Returns the bare text with its CRC line and no extension around it, because parse_key_lines
    // takes lines that have already been joined. The checksum is computed over the bad line too,
    // so a refusal can come only from the line's content.
    auto with_crc = [](const std::string& lines) {
        const uint32_t crc = static_cast<uint32_t>(::crc32(
            0, reinterpret_cast<const Bytef*>(lines.data()), static_cast<uInt>(lines.size())));
        char text[32];
        std::snprintf(text, sizeof text, "crc32 %08x\n", crc);
        const std::string all = lines + text;
        return Bytes(all.begin(), all.end());
    };
    const std::string good = "5\tDMC\t321\tRed\tc72b3b\n";
    // The control: the good line alone is accepted, so its loss below is due to the line added
    // after it.
    EXPECT_TRUE(chart::parse_key_lines(with_crc(good))[5].has_value());
    // In turn: numbers below and above the range 1 to 253, a leading zero, upper-case digits in
    // the colour, a colour of five digits, a field too few, a field too many, a number given
    // again, a name one byte over the limit, and a very long brand.
    for (const std::string& bad :
         {std::string("0\tDMC\t321\tRed\tc72b3b\n"), std::string("254\tDMC\t321\tRed\tc72b3b\n"),
          std::string("05\tDMC\t321\tRed\tc72b3b\n"), std::string("5\tDMC\t321\tRed\tC72B3B\n"),
          std::string("5\tDMC\t321\tRed\tc72b3\n"), std::string("5\tDMC\t321\tc72b3b\n"),
          std::string("5\tDMC\t321\tRed\tc72b3b\textra\n"), good + good,
          std::string("5\tDMC\t321\t").append(chart::MAX_THREAD_TEXT + 1, 'n').append("\tc72b3b\n"),
          std::string("5\t").append(16000, 'b').append("\t321\tRed\tc72b3b\n")}) {
        SCOPED_TRACE(bad);
        const chart::Thread_key key = chart::parse_key_lines(with_crc(good + bad));
        EXPECT_FALSE(key[5].has_value());
    }
}

// ---- errors ----

Bytes picture_header(int w, int h, int code_size) {
    // Signature, screen descriptor and a table of two colours, black and white. The screen is
    // given as 1 by 1 whatever the arguments, so the sizes that the reader reports can come only
    // from the image descriptor.
    Bytes b = {'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
    // Width and height are stored low byte first: 481 becomes 0xE1, 0x01.
    const Bytes descriptor = {',',
                              0,
                              0,
                              0,
                              0,
                              static_cast<uint8_t>(w),
                              static_cast<uint8_t>(w >> 8),
                              static_cast<uint8_t>(h),
                              static_cast<uint8_t>(h >> 8),
                              0};
    b.insert(b.end(), descriptor.begin(), descriptor.end());
    // A negative code size leaves the byte out, so the file ends right after the image descriptor.
    if (code_size >= 0) b.push_back(static_cast<uint8_t>(code_size));
    return b;
}

TEST(Reader, RefusesWhatTheOpenCommandRefuses) {
    using chart::Error_code;
    // The size and the limit stay 0 unless a case gives them, so errors that are not about size
    // must report 0 for both.
    struct Case {
        const char* what;
        Bytes bytes;
        Error_code code;
        int found = 0, limit = 0; // the size found and the limit it passed
    };
    auto with_data = [](Bytes b) {
        // Codes are 3 bits wide here and packed from the lowest bit up. 0x44 gives 4, the clear
        // code, then 0, and its top two bits with the lowest bit of 0x01 give 5, the end code.
        b.insert(b.end(), {2, 0x44, 0x01, 0, ';'}); // clear, 0, end at code size 2
        return b;
    };
    // The sizes lie one past the limits of 480 rows and 640 stitches, and 65535 is the largest
    // that two bytes can hold. Leaving out the code size and leaving out the data after it are
    // told apart as no_pixels and no_rows.
    for (const Case& c : {
             Case{"nothing", {}, Error_code::not_a_picture},
             Case{"another signature", Bytes{'P', 'N', 'G', 0, 0, 0, 0, 0},
                  Error_code::not_a_picture},
             Case{"cut in the header", Bytes{'G', 'I', 'F', '8', '7', 'a', 1, 0},
                  Error_code::not_a_picture},
             Case{"481 rows", with_data(picture_header(2, 481, 2)), Error_code::too_high, 481, 480},
             Case{"641 stitches", with_data(picture_header(641, 2, 2)), Error_code::too_wide, 641,
                  640},
             Case{"65535 stitches", with_data(picture_header(65535, 2, 2)), Error_code::too_wide,
                  65535, 640},
             Case{"no stitches across", with_data(picture_header(0, 2, 2)), Error_code::no_pixels},
             Case{"no rows", with_data(picture_header(2, 0, 2)), Error_code::no_pixels},
             Case{"no code size", picture_header(2, 2, -1), Error_code::no_pixels},
             Case{"code size 1", with_data(picture_header(2, 2, 1)), Error_code::bad_code_size},
             Case{"code size 10", with_data(picture_header(2, 2, 10)), Error_code::bad_code_size},
             Case{"no image data", picture_header(2, 2, 2), Error_code::no_rows},
         }) {
        SCOPED_TRACE(c.what);
        const chart::Error e = read_error(c.bytes);
        EXPECT_EQ(e.code, c.code);
        EXPECT_EQ(e.found, c.found);
        EXPECT_EQ(e.limit, c.limit);
    }
}

// A file read by name: the error names it, and says why the system would not open it.
TEST(Reader, AFileThatFailsIsNamedInTheError) {
    // The directory is missing as well as the file, so opening fails with ENOENT.
    const std::string missing_path = "/nonexistent/dir/chart.cht";
    auto missing = chart::read_chart_file(missing_path);
    ASSERT_TRUE(std::holds_alternative<chart::Error>(missing));
    EXPECT_EQ(std::get<chart::Error>(missing).code, chart::Error_code::cannot_open);
    EXPECT_EQ(std::get<chart::Error>(missing).path, missing_path);
    EXPECT_EQ(std::get<chart::Error>(missing).system_error, ENOENT);

    const std::string dir = test_support::make_temp_dir("codec_named");
    const std::string tall = dir + "/tall.gif";
    const Bytes header = picture_header(2, 481, 2);
    // The header goes through iterators because it contains zero bytes, at which a C string would
    // end. The few data bytes have no terminator; the height is refused all the same.
    test_support::write_file(tall, std::string(header.begin(), header.end()) + "\x02\x44\x01");
    auto read = chart::read_chart_file(tall);
    ASSERT_TRUE(std::holds_alternative<chart::Error>(read));
    EXPECT_EQ(std::get<chart::Error>(read).code, chart::Error_code::too_high);
    EXPECT_EQ(std::get<chart::Error>(read).path, tall);
    EXPECT_EQ(std::get<chart::Error>(read).found, 481);
}

// ---- files read by giflib ----

TEST(Writer, GiflibReadsThePictureAndItsColours) {
    // An independent reader checks the writer here, so an error that the chart library's own
    // writer and reader share cannot hide.
    Chart c = noisy_chart(50, 30, 16, 10);
    c.palette[4] = 0x2B; // r 1/3, g 2/3, b full
    const Bytes file = chart::write_chart(c, File_kind::picture);
    // The reader keeps a pointer to the bytes, so the file must outlive the giflib handle.
    test_support::Memory_reader reader{&file};
    GifFileType* gif = test_support::giflib_open(reader);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    ASSERT_EQ(gif->ImageCount, 1);
    const SavedImage& im = gif->SavedImages[0];
    EXPECT_EQ(Bytes(im.RasterBits, im.RasterBits + 50 * 30), c.stitches);
    ASSERT_EQ(gif->SColorMap->ColorCount, 16);
    const GifColorType e = gif->SColorMap->Colors[4];
    // 0x2B is 32 + 8 + 2 + 1. The 32 adds 85 to red, the 2 adds 170 to green, and the 1 and the 8
    // add 170 and 85 to blue, which makes 255.
    EXPECT_EQ(std::vector<int>({e.Red, e.Green, e.Blue}), std::vector<int>({85, 170, 255}));
    int err = 0;
    DGifCloseFile(gif, &err);
}

// The full colour table: the default file with 240 entries more after the palette and the
// table size in the screen flags, entry v the palette colour of default_symbol_color(v);
// read back it is the same chart.
TEST(Writer, FullColourTableAddsTheDefaultSymbolColoursAndNothingElse) {
    Chart c = noisy_chart(20, 12, 200, 3);
    c.palette[5] = 0x2B;
    const Bytes plain = chart::write_chart(c, File_kind::picture);
    const Bytes full = chart::write_chart(c, File_kind::picture, {.full_color_table = true});
    // The signature and screen descriptor take 13 bytes and the 16 colours 48, so the first table
    // ends at 61.
    const size_t table_end = 13 + 16 * 3;
    ASSERT_EQ(full.size(), plain.size() + 240 * 3);
    // Byte 10 is the screen descriptor's flags, whose lowest three bits n stand for 2 to the power
    // n + 1 entries: 3 gives 16 and 7 gives 256.
    EXPECT_EQ(plain[10], 0xE3);
    EXPECT_EQ(full[10], 0xE7);
    // These three comparisons cover the file apart from byte 10 and the 720 added bytes, which are
    // checked separately.
    EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 10, full.begin()));
    EXPECT_TRUE(std::equal(plain.begin() + 11, plain.begin() + table_end, full.begin() + 11));
    EXPECT_TRUE(std::equal(plain.begin() + table_end, plain.end(), full.begin() + table_end + 720));
    for (int v : {16, 19, 29, 253, 255}) {
        // Entry 16 stands at 61 and entry 255, the last, at 61 + 239 * 3 = 778.
        const size_t at = table_end + (v - 16) * 3;
        // The colour number must be below 16, since it is looked up in the palette at the front of
        // the same table.
        const size_t entry = 13 + chart::default_symbol_color(v) * 3;
        EXPECT_TRUE(std::equal(full.begin() + at, full.begin() + at + 3, full.begin() + entry))
            << v;
    }
    auto back = chart::read_chart(full);
    ASSERT_TRUE(std::holds_alternative<Chart>(back));
    EXPECT_EQ(std::get<Chart>(back).stitches, c.stitches);
    EXPECT_EQ(std::get<Chart>(back).palette, std::get<Chart>(chart::read_chart(plain)).palette);
    // A print image has a table of 16 entries whatever is asked.
    EXPECT_EQ(chart::write_chart(noisy_chart(4, 4, 16, 1), File_kind::print_image,
                                 {.full_color_table = true})[10],
              0xE3);
}

// ---- the decoder's end ----

// Image data of code size 8 that is n bytes of 0xFF: every code the one being defined.
Bytes hostile_data(size_t n) {
    // The first byte is the code size. 200000 bytes make 784 sub-blocks of 255 and one of 80. With
    // every bit set, neither the clear code 256 nor the end code 257 occurs, so the data never
    // says that the image is over.
    Bytes d = {8};
    for (size_t left = n; left > 0;) {
        const size_t k = std::min<size_t>(255, left);
        d.push_back(static_cast<uint8_t>(k));
        d.insert(d.end(), k, 0xFF);
        left -= k;
    }
    d.push_back(0);
    return d;
}

// The data holds no end code and goes on long after the image is full, so the decoder has to stop
// by counting rows. The narrow, flat and tiny sizes put that moment at different places in the
// data.
TEST(Decoder, EndsOnceTheLastRowIsFullAndLeavesTheSourceAfterTheData) {
    struct Case {
        int width, height;
    };
    for (Case c : {Case{640, 480}, Case{1, 480}, Case{640, 1}, Case{7, 3}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Bytes file = hostile_data(200000);
        file.push_back(';');
        chart::Byte_source in(file);
        int rows = 0;
        // Returning 0 asks for the next row; the flag must be set for the first row and for no
        // other.
        const chart::Decode_result r = chart::decode_image(
            in, c.width, c.height, [&](std::span<const uint8_t> row, bool first) {
                EXPECT_EQ(first, rows == 0);
                EXPECT_EQ(row.size(), static_cast<size_t>(c.width));
                ++rows;
                return 0;
            });
        EXPECT_EQ(r.end, chart::Decode_end::complete);
        EXPECT_EQ(rows, c.height);
        // The next byte is the marker added after the data, so the decoder has skipped the unused
        // sub-blocks up to and including the terminator. Whatever reads on from there, such as the
        // key block, depends on this.
        EXPECT_EQ(in.get(), ';');
    }
}

TEST(Decoder, AConsumerThatStopsEndsTheDecodeWithItsResult) {
    const Bytes file = chart::write_chart(noisy_chart(10, 10, 16, 11), File_kind::picture);
    chart::Byte_source in(file);
    // Moves the source past the header to the image data, so it has to come before decode_image.
    const chart::Header h = chart::read_header(in);
    ASSERT_TRUE(h.accepted);
    int rows = 0;
    // The third row returns -7, and any further call would push the count past 3. The value must
    // come back unchanged in the result, which is how a consumer passes its own reason for
    // stopping to the caller.
    const chart::Decode_result r = chart::decode_image(
        in, 10, 10, [&](std::span<const uint8_t>, bool) { return ++rows == 3 ? -7 : 0; });
    EXPECT_EQ(r.end, chart::Decode_end::stopped);
    EXPECT_EQ(r.stop, -7);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(in.get(), ';'); // the data was read to its end all the same
}

} // namespace
