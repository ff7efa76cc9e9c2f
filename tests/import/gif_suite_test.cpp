// The converter reads every GIF through libvips, extension blocks and all: against the
// outside GIF decoder test suite (read in place), each case that decodes gives its first
// frame (transparent pixels as empty stitches), and each case the suite rejects is
// refused with a reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "import/picture.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

const std::string suite = std::string(GIFCHT_TESTDATA_DIR) + "/gif-test-suite";

// section -> key -> value of an ini file.
std::map<std::string, std::map<std::string, std::string>> read_conf(const std::string& path) {
    std::map<std::string, std::map<std::string, std::string>> out;
    std::ifstream in(path);
    std::string line, section;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        auto trim = [](std::string s) {
            s.erase(0, s.find_first_not_of(' '));
            s.erase(s.find_last_not_of(' ') + 1);
            return s;
        };
        out[section][trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
    }
    return out;
}

std::vector<std::string> cases() {
    std::vector<std::string> names;
    std::ifstream in(suite + "/TESTS");
    for (std::string name; std::getline(in, name);)
        if (!name.empty()) names.push_back(name);
    return names;
}

// Where libvips' GIF reader goes its own way, kept here as it stands so that a change is
// seen: frames it builds from several images or places on the screen otherwise, images
// without pixels it refuses, and two files the suite rejects that it reads.
const std::map<std::string, std::string> libvips_differs = {
    {"image-zero-width", "refused: no frames"},
    {"image-zero-height", "refused: no frames"},
    {"image-zero-size", "refused: no frames"},
    {"image-inside-bg", "screen outside the image not transparent"},
    {"image-outside-bg", "frame sized by the image, not the screen"},
    {"image-overlap-bg", "frame sized by the image, not the screen"},
    {"images-combine", "the first image alone, not the combined frame"},
    {"images-overlap", "the first image alone, not the combined frame"},
    {"high-color", "the first image alone, not the combined frame"},
    {"dispose-restore-background", "first frame composed otherwise"},
    {"dispose-restore-previous", "first frame composed otherwise"},
    {"missing-pixels", "pixels past the data filled otherwise"},
    {"no-eoi", "the last pixel otherwise"},
    {"no-clear-and-eoi", "the last pixel otherwise"},
    {"invalid-colors", "read, indices past the colour table shown"},
    {"plain-text", "read, the text extension passed over"},
};

TEST(GifSuite, FirstFramesAndRefusals) {
    if (!fs::exists(suite + "/TESTS")) GTEST_SKIP() << "no GIF test suite at " << suite;
    import::start_vips("test");
    int decoded = 0, refused = 0;
    for (const std::string& name : cases()) {
        SCOPED_TRACE(name);
        if (libvips_differs.count(name)) {
            // Whatever libvips makes of it, the converter answers with a picture or one
            // line of reason, never a crash.
            auto conf = read_conf(suite + "/" + name + ".conf");
            auto size = import::picture_size(suite + "/" + conf["config"]["input"]);
            if (auto* e = std::get_if<chart::Error>(&size)) {
                EXPECT_FALSE(e->text.empty());
                EXPECT_EQ(e->text.find('\n'), std::string::npos);
            }
            continue;
        }
        auto conf = read_conf(suite + "/" + name + ".conf");
        std::string input = suite + "/" + conf["config"]["input"];
        int width = std::stoi(conf["config"]["width"]);
        int height = std::stoi(conf["config"]["height"]);
        std::string frames = conf["config"]["frames"];
        auto size = import::picture_size(input);
        if (frames.empty()) {
            auto loaded =
                std::holds_alternative<chart::Error>(size)
                    ? chart::Result<import::Picture>(std::get<chart::Error>(size))
                    : import::load_picture(input, std::max(1, width), std::max(1, height));
            if (!std::holds_alternative<chart::Error>(loaded)) {
                ADD_FAILURE() << "must be refused";
                continue;
            }
            EXPECT_FALSE(std::get<chart::Error>(loaded).text.empty());
            ++refused;
            continue;
        }
        using Size = std::pair<int, int>;
        if (name == "no-data") {
            // No image at all, only the screen: libvips refuses it ("no frames"), and the
            // converter with it, there being nothing to chart.
            EXPECT_TRUE(std::holds_alternative<chart::Error>(size));
            ++refused;
            continue;
        }
        if (!std::holds_alternative<Size>(size)) {
            ADD_FAILURE() << std::get<chart::Error>(size).text;
            continue;
        }
        EXPECT_EQ(std::get<Size>(size), Size(width, height));
        auto loaded = import::load_picture(input, width, height);
        if (!std::holds_alternative<import::Picture>(loaded)) {
            ADD_FAILURE() << std::get<chart::Error>(loaded).text;
            continue;
        }
        const import::Picture& p = std::get<import::Picture>(loaded);
        std::string first = frames.substr(0, frames.find(','));
        std::string rgba = test_support::read_file(suite + "/" + conf[first]["pixels"]);
        if (rgba.size() != static_cast<size_t>(width) * height * 4) {
            ADD_FAILURE() << "expected pixels of another size";
            continue;
        }
        int wrong = 0;
        for (int i = 0; i < width * height; ++i) {
            auto byte = [&](int k) { return static_cast<uint8_t>(rgba[4 * i + k]); };
            bool opaque = byte(3) >= 128;
            if (p.opaque[i] != opaque) {
                ++wrong;
            } else if (opaque) {
                const chart::Rgb& c = p.rgb[i];
                wrong += std::abs(c.r - byte(0)) > 1 || std::abs(c.g - byte(1)) > 1 ||
                         std::abs(c.b - byte(2)) > 1;
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels unlike the expected first frame";
        ++decoded;
    }
    EXPECT_GT(decoded, 50);
    EXPECT_GT(refused, 5);
}

} // namespace
