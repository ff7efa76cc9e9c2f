// The converter reads every GIF through libvips, extension blocks and all: against the
// outside GIF decoder test suite (read in place), each case that decodes gives its first
// frame (transparent pixels as empty stitches), and each case the suite rejects is
// refused with a reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "import/picture.h"
#include "support/suite_conf.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

const std::string suite = std::string(GIFCHT_TESTDATA_DIR) + "/gif-test-suite";

using test_support::read_suite_conf;

std::vector<std::string> cases() {
    std::vector<std::string> names;
    std::ifstream in(suite + "/TESTS");
    for (std::string name; std::getline(in, name);)
        if (!name.empty()) names.push_back(name);
    return names;
}

// The pixels of a loaded picture unlike the expected RGBA, told in words (empty when all
// agree): transparency must match, and the colour of every opaque pixel exactly.
std::string pixels_unlike(const import::Picture& p, const std::string& rgba) {
    int wrong = 0;
    std::string first;
    for (int i = 0; i < p.width * p.height; ++i) {
        auto byte = [&](int k) { return static_cast<int>(static_cast<uint8_t>(rgba[4 * i + k])); };
        bool opaque = byte(3) >= 128;
        const chart::Rgb& c = p.rgb[i];
        if (p.opaque[i] == opaque &&
            (!opaque || (c.r == byte(0) && c.g == byte(1) && c.b == byte(2))))
            continue;
        if (wrong++ == 0) {
            std::ostringstream o;
            o << " (the first at " << i % p.width << "," << i / p.width << ": "
              << (p.opaque[i] ? "" : "empty ") << int{c.r} << " " << int{c.g} << " " << int{c.b}
              << ", expected " << (opaque ? "" : "empty ") << byte(0) << " " << byte(1) << " "
              << byte(2) << ")";
            first = o.str();
        }
    }
    return wrong == 0 ? std::string() : std::to_string(wrong) + " pixels unlike" + first;
}

TEST(GifSuite, FirstFramesAndRefusals) {
    if (!fs::exists(suite + "/TESTS")) GTEST_SKIP() << "no GIF test suite at " << suite;
    import::start_vips("test");
    int decoded = 0, refused = 0;
    for (const std::string& name : cases()) {
        SCOPED_TRACE(name);
        auto conf = read_suite_conf(suite + "/" + name + ".conf");
        std::string input = suite + "/" + conf["config"]["input"];
        int width = std::stoi(conf["config"]["width"]);
        int height = std::stoi(conf["config"]["height"]);
        std::string frames = conf["config"]["frames"];
        auto size = import::picture_size(input);
        if (frames.empty()) {
            // Refused, with one line of reason, by the size check or by the decoder.
            auto loaded =
                std::holds_alternative<import::Error>(size)
                    ? import::Result<import::Picture>(std::get<import::Error>(size))
                    : import::load_picture(input, std::max(1, width), std::max(1, height));
            if (!std::holds_alternative<import::Error>(loaded)) {
                ADD_FAILURE() << "must be refused";
                continue;
            }
            const import::Error& why = std::get<import::Error>(loaded);
            EXPECT_EQ(why.path, input);
            EXPECT_EQ(why.detail.find('\n'), std::string::npos) << why.detail;
            ++refused;
            continue;
        }
        using Size = std::pair<int, int>;
        if (!std::holds_alternative<Size>(size)) {
            ADD_FAILURE() << "error " << static_cast<int>(std::get<import::Error>(size).code);
            continue;
        }
        EXPECT_EQ(std::get<Size>(size), Size(width, height));
        auto loaded = import::load_picture(input, width, height);
        if (!std::holds_alternative<import::Picture>(loaded)) {
            ADD_FAILURE() << "error " << static_cast<int>(std::get<import::Error>(loaded).code);
            continue;
        }
        // The suite marks some files as wrongly made animations: several images with no
        // delay between them, which by the format are one frame and which players show one
        // image at a time only by adding a delay of their own. The converter keeps to the
        // format: its frame is every image drawn in turn, the last frame the suite lists.
        std::string frame = frames.substr(0, frames.find(','));
        if (conf["config"]["force-animation"] == "yes")
            frame = frames.substr(frames.rfind(',') + 1);
        std::string rgba = test_support::read_file(suite + "/" + conf[frame]["pixels"]);
        if (rgba.size() != static_cast<size_t>(width) * height * 4) {
            ADD_FAILURE() << "expected pixels of another size";
            continue;
        }
        EXPECT_EQ(pixels_unlike(std::get<import::Picture>(loaded), rgba), "")
            << "the expected frame is " << frame;
        ++decoded;
    }
    std::cout << decoded << " cases decoded, " << refused << " refused\n";
    EXPECT_GT(decoded, 50);
    EXPECT_GT(refused, 5);
}

} // namespace
