// Shared helpers of the test programs.
#include "support/test_support.h"

#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace test_support {

namespace {

// Test programs run the program headless, also when one is started by hand without the
// setting CTest gives it.
const bool headless_by_default = [] { return ::setenv("GIFCHT_VIDEO", "headless", 0) == 0; }();

// The temporary directories a test program made, removed when it ends so that test runs do
// not fill the temporary directory; GIFCHT_KEEP_TEST_FILES=1 keeps them for a look.
// A child the test forked and that ends by exit() leaves them to the test program.
struct Temp_dirs {
    std::vector<fs::path> made;
    // Set when temp_dirs() is first called, so a child forked later has another process id and its
    // exit deletes nothing.
    pid_t owner = ::getpid();
    ~Temp_dirs() {
        const char* keep = std::getenv("GIFCHT_KEEP_TEST_FILES");
        if (keep != nullptr && std::string(keep) == "1") return;
        if (::getpid() != owner) return;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        for (const fs::path& dir : made)
            fs::remove_all(dir, ignored);
    }
};

// Built on first use and destroyed at normal exit, which is what triggers the clean-up.
Temp_dirs& temp_dirs() {
    static Temp_dirs dirs;
    return dirs;
}

} // namespace

std::string make_temp_dir(const std::string& name) {
    static int serial = 0;
    fs::path dir =
        fs::temp_directory_path() /
        ("gifcht_" + name + "_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    // A killed run may have left a directory under a reused process id; create_directories would
    // accept it with its old files.
    fs::remove_all(dir);
    fs::create_directories(dir);
    temp_dirs().made.push_back(dir);
    return dir.string();
}

std::string make_ready_dir(const std::string& name) {
    std::string dir = make_temp_dir(name);
    fs::path run = fs::path(GIFCHT_BINARY_DIR) / "run";
    // Without build/run the new directory simply stays empty.
    if (fs::exists(run))
        fs::copy(run, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return dir;
}

Run_result run_program(const std::string& dir, const std::string& script,
                       const std::map<std::string, std::string>& env, const std::string& args) {
    write_file(dir + "/test.script", script);
    std::ostringstream cmd;
    cmd << "cd '" << dir << "' && env GIFCHT_VIDEO=headless GIFCHT_SCRIPT=test.script";
    // Each run has a state directory of its own unless the test gives one: a recovery
    // file left by another run would be told of at start-up.
    if (env.count("XDG_STATE_HOME") == 0) cmd << " XDG_STATE_HOME='" << dir << "/state'";
    for (const auto& [k, v] : env)
        cmd << " " << k << "='" << v << "'";
    cmd << " timeout 300 '" << GIFCHT_BINARY_DIR << "/gifcht' " << args << " > output.txt 2>&1";
    int raw = std::system(cmd.str().c_str());
    Run_result r;
    if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    r.output = read_file(dir + "/output.txt");
    return r;
}

// Both corners count, so 0, 0, 0, 0 covers one pixel. The rectangle must lie inside the picture,
// as at() checks no bounds.
int Picture::count(uint32_t color, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            n += at(x, y) == color;
    return n;
}

// Compares the same coordinates in both pictures, so the rectangle must fit in each.
bool Picture::same_region(const Picture& other, int x0, int y0, int x1, int y1) const {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (at(x, y) != other.at(x, y)) return false;
    return true;
}

namespace {
// Big-endian, as PNG stores numbers: bytes 00 00 02 80 give 640. The uint8_t casts stop bytes
// above 127 from being sign-extended.
uint32_t get32(const std::string& s, size_t at) {
    return (static_cast<uint8_t>(s[at]) << 24) | (static_cast<uint8_t>(s[at + 1]) << 16) |
           (static_cast<uint8_t>(s[at + 2]) << 8) | static_cast<uint8_t>(s[at + 3]);
}
} // namespace

// Walks the chunks to get the size and the packed data, inflates that in one go, then strips the
// filter byte from each row. Chunk checksums are not compared.
bool read_png(const std::string& path, Picture* out) {
    std::string s = read_file(path);
    if (s.size() < 8 || s.compare(1, 3, "PNG") != 0) return false;
    std::string packed;
    size_t at = 8;
    int width = 0, height = 0;
    while (at + 8 <= s.size()) {
        uint32_t len = get32(s, at);
        std::string type = s.substr(at + 4, 4);
        // A chunk running past the end of the file is refused before its data is used.
        if (at + 12 + len > s.size()) return false;
        if (type == "IHDR") {
            width = static_cast<int>(get32(s, at + 8));
            height = static_cast<int>(get32(s, at + 12));
            if (s[at + 16] != 8 || s[at + 17] != 2) return false; // 8-bit RGB only
        } else if (type == "IDAT") {
            // The IDAT chunks together form one zlib stream, so they are joined before inflating.
            packed += s.substr(at + 8, len);
        }
        // Length, type and checksum add 12 bytes to the data: IHDR with 13 data bytes moves from 8
        // to 33.
        at += 12 + len;
    }
    // Each row is a filter byte plus three bytes per pixel; 640 x 480 needs 480 * 1921 = 922080
    // bytes.
    std::vector<uint8_t> raw(static_cast<size_t>(height) * (width * 3 + 1));
    uLongf raw_size = raw.size();
    if (uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef*>(packed.data()),
                   packed.size()) != Z_OK)
        return false;
    out->width = width;
    out->height = height;
    out->rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = raw.data() + static_cast<size_t>(y) * (width * 3 + 1);
        if (row[0] != 0) return false; // the program writes unfiltered rows
        std::copy(row + 1, row + 1 + width * 3,
                  out->rgb.begin() + static_cast<size_t>(y) * width * 3);
    }
    return true;
}

// A file that cannot be opened gives an empty string, which read_png turns into false.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Replaces old content and closes at once, so run_program's script is complete before the program
// starts.
void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace test_support
