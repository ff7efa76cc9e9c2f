// build/gifcht-convert against what an unkind world hands it: formats it does not read,
// pictures far past what a chart needs, GIFs whose images reach far off their screen, too
// little memory, a file size limit, a full disk under a file with two links and a kill in
// the middle of writing one. Each ends with one line and exit status 1 (or a chart), never
// a crash, and nothing of the old output lost.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

std::string quote(const std::string& s) {
    return "'" + s + "'";
}

struct Result {
    int status = -1;
    std::string err;
};

constexpr const char* READ = "(only PNG, JPEG, WebP, TIFF, HEIF/HEIC, AVIF and GIF)";

// ---- pictures made to order ----

void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// GIF image data for n pixels of colour 0, from an LZW coder that never clears its table:
// a long run then costs 12 bits for every 4,091 pixels.
Bytes constant_lzw(uint64_t n) {
    const int min_size = 2, clear = 1 << min_size, eoi = clear + 1;
    Bytes packed;
    uint64_t bits = 0;
    int held = 0, width = min_size + 1, next = clear + 2;
    auto put = [&](int code) {
        bits |= static_cast<uint64_t>(code) << held;
        held += width;
        while (held >= 8) {
            packed.push_back(static_cast<uint8_t>(bits));
            bits >>= 8;
            held -= 8;
        }
    };
    put(clear);
    uint64_t length = 1; // of the string the next code stands for
    for (uint64_t left = n; left > 0;) {
        const uint64_t take = std::min(length, left);
        put(take == 1 ? 0 : clear + static_cast<int>(take));
        left -= take;
        if (next >= (1 << width) && width < 12) ++width;
        if (left > 0 && next < 4096) ++next;
        length = std::min<uint64_t>(length + 1, static_cast<uint64_t>(next - 1 - clear));
    }
    put(eoi);
    if (held > 0) packed.push_back(static_cast<uint8_t>(bits));
    Bytes data = {static_cast<uint8_t>(min_size)};
    for (size_t at = 0; at < packed.size(); at += 255) {
        const size_t k = std::min<size_t>(255, packed.size() - at);
        data.push_back(static_cast<uint8_t>(k));
        data.insert(data.end(), packed.begin() + static_cast<long>(at),
                    packed.begin() + static_cast<long>(at + k));
    }
    data.push_back(0);
    return data;
}

struct Gif_image {
    unsigned left, top, width, height;
};

// A GIF of one colour (red) on a screen of that size; its images follow one another
// with no delay, so that all of them make the first frame.
Bytes gif_of(unsigned screen_w, unsigned screen_h, const std::vector<Gif_image>& images) {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    put16(b, screen_w);
    put16(b, screen_h);
    b.insert(b.end(), {0x81, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    for (const Gif_image& i : images) {
        b.push_back(',');
        put16(b, i.left);
        put16(b, i.top);
        put16(b, i.width);
        put16(b, i.height);
        b.push_back(0);
        const Bytes data = constant_lzw(uint64_t{i.width} * i.height);
        b.insert(b.end(), data.begin(), data.end());
    }
    b.push_back(';');
    return b;
}

// A PNG whose header claims w x h grey pixels, with a few bytes of image data.
Bytes png_claiming(uint32_t w, uint32_t h) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&](const char* type, const Bytes& data) {
        for (int s = 24; s >= 0; s -= 8)
            b.push_back(static_cast<uint8_t>(data.size() >> s));
        const size_t start = b.size();
        b.insert(b.end(), type, type + 4);
        b.insert(b.end(), data.begin(), data.end());
        const uint32_t crc =
            static_cast<uint32_t>(crc32(0, b.data() + start, static_cast<uInt>(b.size() - start)));
        for (int s = 24; s >= 0; s -= 8)
            b.push_back(static_cast<uint8_t>(crc >> s));
    };
    Bytes ihdr;
    for (uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8)
            ihdr.push_back(static_cast<uint8_t>(v >> s));
    ihdr.insert(ihdr.end(), {8, 0, 0, 0, 0});
    chunk("IHDR", ihdr);
    chunk("IDAT", {0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01});
    chunk("IEND", {});
    return b;
}

// A little-endian TIFF claiming w x h grey pixels in one deflate strip of a few bytes.
Bytes tiff_claiming(uint32_t w, uint32_t h) {
    Bytes b = {'I', 'I', 42, 0};
    put32(b, 8);
    struct Entry {
        uint16_t tag, type;
        uint32_t value;
    };
    const Entry entries[] = {{256, 4, w}, {257, 4, h}, {258, 3, 8}, {259, 3, 8}, {262, 3, 1},
                             {273, 4, 0}, {277, 3, 1}, {278, 4, h}, {279, 4, 9}};
    const uint32_t data_at = 8 + 2 + 9 * 12 + 4;
    put16(b, 9);
    for (const Entry& e : entries) {
        put16(b, e.tag);
        put16(b, e.type);
        put32(b, 1);
        put32(b, e.tag == 273 ? data_at : e.value);
    }
    put32(b, 0);
    b.insert(b.end(), {0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01});
    return b;
}

class Hostile : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = test_support::make_temp_dir("convert_hostile"); }
    void TearDown() override {
        if (!mounted_.empty()) ::umount2(mounted_.c_str(), MNT_DETACH);
        fs::remove_all(dir_);
    }
    std::string at(const std::string& name) const { return dir_ + "/" + name; }
    // The converter run in the test's directory, after the shell's limits of prefix.
    Result run(const std::string& args, const std::string& prefix = "") {
        const std::string cmd = "cd " + quote(dir_) + " && " + prefix + " " +
                                quote(GIFCHT_BINARY_DIR "/gifcht-convert") + " " + args +
                                " > run.stdout 2> run.stderr";
        const int raw = std::system(("sh -c " + quote(cmd)).c_str());
        Result r;
        if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
        r.err = test_support::read_file(at("run.stderr"));
        return r;
    }
    std::string magick(const std::string& args, const std::string& name) {
        const std::string cmd = "convert " + args + " " + quote(at(name)) + " 2>/dev/null";
        return std::system(cmd.c_str()) == 0 ? at(name) : "";
    }
    void write(const std::string& name, const Bytes& bytes) {
        test_support::write_file(at(name), std::string(bytes.begin(), bytes.end()));
    }
    // What the converter leaves beside its inputs (nothing but its own run's files).
    std::set<std::string> left_over() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) {
            const std::string n = e.path().filename().string();
            if (n.rfind(".gifcht-", 0) == 0 || n.rfind("out.", 0) == 0) names.insert(n);
        }
        return names;
    }
    // A small tmpfs at dir/name, as root only.
    std::string small_disk(const std::string& name, long bytes) {
        const std::string where = at(name);
        fs::create_directory(where);
        if (::geteuid() != 0 || ::mount("tmpfs", where.c_str(), "tmpfs", 0,
                                        ("size=" + std::to_string(bytes)).c_str()) != 0)
            return "";
        mounted_ = where;
        return where;
    }
    std::string dir_, mounted_;
};

void expect_one_line(const Result& r, const std::string& starts, const std::string& says) {
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err.rfind("gifcht-convert: " + starts + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST_F(Hostile, FormatsThatAreNotReadAreRefusedByName) {
    magick("rose:", "rose.png");
    // An SVG that would pull a picture of the same directory into the chart.
    test_support::write_file(at("pull.svg"),
                             "<svg xmlns='http://www.w3.org/2000/svg' "
                             "xmlns:xlink='http://www.w3.org/1999/xlink' width='70' height='46'>"
                             "<image xlink:href='file://" +
                                 at("rose.png") + "' width='70' height='46'/></svg>\n");
    test_support::write_file(at("draw.xml"), "<?xml version='1.0'?>\n<image/>\n");
    test_support::write_file(at("page.pdf"), "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n");
    struct Case {
        std::string file, format;
    };
    std::vector<Case> cases = {{"pull.svg", "SVG"}, {"draw.xml", "XML"}, {"page.pdf", "PDF"}};
    for (const char* kind : {"bmp", "tga", "xpm", "pcx", "fits"}) {
        const std::string name = std::string("rose.") + kind;
        std::string upper = kind;
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        if (!magick("rose:", name).empty()) cases.push_back({name, upper});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Result r = run(quote(c.file) + " out.cht");
        expect_one_line(r, c.file, c.format + " pictures are not read " + READ);
        EXPECT_FALSE(fs::exists(at("out.cht")));
    }
    // The formats that are read still are.
    for (const char* kind : {"png", "jpg", "webp", "tif", "gif", "heic", "avif"}) {
        const std::string name = magick("rose:", std::string("ok.") + kind);
        if (name.empty()) continue; // ImageMagick cannot write it here
        SCOPED_TRACE(name);
        const Result r = run(quote(name) + " out.cht");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(fs::exists(at("out.cht")));
        fs::remove(at("out.cht"));
    }
}

TEST_F(Hostile, PicturesFarPastWhatAChartNeedsAreRefusedFromTheirHeader) {
    write("square.png", png_claiming(31622, 31622));
    write("wide.png", png_claiming(999999, 1000));
    write("strip.tif", tiff_claiming(30000, 30000));
    // A progressive JPEG whose frame header claims 30000 x 30000.
    const std::string jpeg = magick("rose: -interlace Plane", "prog.jpg");
    ASSERT_FALSE(jpeg.empty());
    std::string bytes = test_support::read_file(jpeg);
    const size_t sof = bytes.find("\xFF\xC2");
    ASSERT_NE(sof, std::string::npos);
    for (size_t k : {5u, 7u}) {
        bytes[sof + k] = static_cast<char>(30000 >> 8);
        bytes[sof + k + 1] = static_cast<char>(30000 & 0xFF);
    }
    test_support::write_file(at("prog.jpg"), bytes);
    struct Case {
        const char* file;
        const char* says;
    } cases[] = {
        {"square.png", "too large: 31622 x 31622 pixels (at most 100 million in a PNG)"},
        {"wide.png", "too large: 999999 x 1000 pixels"},
        {"strip.tif", "too large: 30000 x 30000 pixels (at most 100 million in a TIFF)"},
        {"prog.jpg", "too large: 30000 x 30000 pixels (at most 100 million in a progressive JPEG)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        expect_one_line(run(std::string(c.file) + " out.cht"), c.file, c.says);
        EXPECT_TRUE(left_over().empty());
    }
}

TEST_F(Hostile, GifFramesOfTooManyPixelsAreRefusedBeforeTheyAreDecoded) {
    // Twenty images of 10000 x 10000 on their screen, with no delay between them.
    write("frames.gif", gif_of(10000, 10000, std::vector<Gif_image>(20, {0, 0, 10000, 10000})));
    expect_one_line(run("frames.gif out.cht"), "frames.gif",
                    "too large: GIF images of more than 100 million pixels in the first frame");
    // One image of 65535 x 65535, interlaced rows or not, on a screen of 1 x 1: in order,
    // every row but the first lies below the screen and is passed over.
    write("far.gif", gif_of(1, 1, {{0, 0, 65535, 65535}}));
    const Result r = run("far.gif out.cht", "ulimit -t 60;");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test_support::read_file(at("out.cht")).substr(0, 4), "CHTV");
}

TEST_F(Hostile, TooLittleMemoryIsOneLineAndNothingLeft) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer cannot run in a small address space";
#endif
    // The frame of a 10000 x 10000 screen takes 400 MB, past a 300 MB address space.
    write("screen.gif", gif_of(10000, 10000, {{0, 0, 1, 1}}));
    const Result r = run("screen.gif out.cht", "ulimit -v 300000;");
    expect_one_line(r, "screen.gif", "not enough memory");
    EXPECT_TRUE(left_over().empty());
}

TEST_F(Hostile, AFileSizeLimitIsOneLineAndTheOldOutputStays) {
    magick("rose:", "rose.png");
    test_support::write_file(at("out.pdf"), "the old pattern");
    // 64 KB (ulimit counts 1024-byte blocks): far less than the pattern takes.
    const Result r = run("rose.png out.pdf", "ulimit -f 64;");
    expect_one_line(r, "out.pdf", "too large");
    EXPECT_EQ(test_support::read_file(at("out.pdf")), "the old pattern");
    EXPECT_EQ(left_over(), std::set<std::string>{"out.pdf"});
}

TEST_F(Hostile, AFullDiskUnderAFileWithTwoLinksLeavesBothWhole) {
    magick("rose:", "rose.png");
    ASSERT_EQ(run("rose.png whole.pdf").status, 0);
    const long pattern = static_cast<long>(fs::file_size(at("whole.pdf")));
    // Room for the old file and the new one's temporary file, not for the new content
    // written over the old as well.
    const std::string old(static_cast<size_t>(pattern / 4), 'o');
    const std::string disk = small_disk("disk", 4096 * ((pattern * 2 + 8192) / 4096 + 1));
    if (disk.empty()) GTEST_SKIP() << "cannot mount a small tmpfs here";
    test_support::write_file(disk + "/a.pdf", old);
    ASSERT_EQ(::link((disk + "/a.pdf").c_str(), (disk + "/b.pdf").c_str()), 0);
    const Result r = run("rose.png disk/a.pdf");
    expect_one_line(r, "disk/a.pdf", "no space left on device");
    EXPECT_EQ(test_support::read_file(disk + "/a.pdf"), old);
    EXPECT_EQ(test_support::read_file(disk + "/b.pdf"), old);
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(disk))
        names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"a.pdf", "b.pdf"}));
}

TEST_F(Hostile, AKillInTheMiddleOfAnInPlaceWriteLeavesTheOldContentAndSaysWhere) {
    if (std::system("strace -o /dev/null true 2>/dev/null") != 0)
        GTEST_SKIP() << "strace cannot trace here";
    magick("rose:", "rose.png");
    // The old content is longer than the new chart: a copy broken off before the file is
    // cut to its new length is neither.
    const std::string old(200000, 'o');
    test_support::write_file(at("a.cht"), old);
    ASSERT_EQ(::link(at("a.cht").c_str(), at("b.cht").c_str()), 0);
    const Result killed =
        run("rose.png a.cht", "strace -f -o /dev/null -e inject=ftruncate:signal=SIGKILL");
    EXPECT_NE(killed.status, 0);
    const std::string now = test_support::read_file(at("a.cht"));
    EXPECT_EQ(test_support::read_file(at("b.cht")), now);
    if (now != old) {
        ASSERT_TRUE(fs::exists(at("a.cht.gifcht-kept"))) << "the old content is lost";
        EXPECT_EQ(test_support::read_file(at("a.cht.gifcht-kept")), old);
    }
    // The next run that meets the file says where the old content is, and goes on.
    const Result next = run("rose.png a.cht");
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.err, "gifcht-convert: a.cht: a save into it was cut short; its old content is "
                        "kept in a.cht.gifcht-kept\n");
    EXPECT_EQ(test_support::read_file(at("b.cht")).substr(0, 4), "CHTV");
    EXPECT_TRUE(left_over().empty());
}

} // namespace
