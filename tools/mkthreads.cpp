// mkthreads: makes the thread range tables at build time.
//
//   mkthreads <output .cpp> <id> <scheme .xml> [<id> <scheme .xml> ...]
//
// Each scheme is one of Debian's kxstitch-common colour schemes: a <title> (the brand)
// and one <floss> element per thread with its <name> (the maker's code), <description>
// (the colour's name) and <color> of <red>, <green> and <blue> from 0 to 255. The output
// defines the tables declared in import/threads.h.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "mkthreads: %s\n", what.c_str());
    std::exit(1);
}

struct Thread {
    std::string code, name;
    int r, g, b;
};

struct Range {
    std::string id, brand;
    std::vector<Thread> threads;
};

// The text of the first <tag>...</tag> at or after from; npos-safe, fails when missing.
std::string element(const std::string& text, const std::string& tag, size_t from, size_t* end,
                    const std::string& file) {
    std::string open = "<" + tag + ">", close = "</" + tag + ">";
    size_t a = text.find(open, from);
    if (a == std::string::npos) fail(file + ": no <" + tag + ">");
    a += open.size();
    size_t b = text.find(close, a);
    if (b == std::string::npos) fail(file + ": <" + tag + "> is not closed");
    if (end) *end = b + close.size();
    return text.substr(a, b - a);
}

// The five predefined XML entities; the schemes use none today, but a name may.
std::string unescape(const std::string& s) {
    static const std::pair<const char*, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (size_t i = 0; i < s.size();) {
        bool done = false;
        if (s[i] == '&')
            for (const auto& [entity, c] : entities) {
                std::string e = entity;
                if (s.compare(i, e.size(), e) == 0) {
                    out += c;
                    i += e.size();
                    done = true;
                    break;
                }
            }
        if (!done) out += s[i++];
    }
    return out;
}

int component(const std::string& text, const std::string& file, const std::string& code) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 0 || v > 255)
        fail(file + ": thread " + code + " has a colour component out of range");
    return static_cast<int>(v);
}

Range read_scheme(const std::string& id, const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) fail("cannot open " + file);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    Range range{id, unescape(element(text, "title", 0, nullptr, file)), {}};
    std::set<std::string> codes;
    for (size_t at = text.find("<floss>"); at != std::string::npos; at = text.find("<floss>", at)) {
        size_t end = 0;
        std::string floss = element(text, "floss", at, &end, file);
        at = end;
        Thread t;
        t.code = unescape(element(floss, "name", 0, nullptr, file));
        t.name = unescape(element(floss, "description", 0, nullptr, file));
        std::string color = element(floss, "color", 0, nullptr, file);
        t.r = component(element(color, "red", 0, nullptr, file), file, t.code);
        t.g = component(element(color, "green", 0, nullptr, file), file, t.code);
        t.b = component(element(color, "blue", 0, nullptr, file), file, t.code);
        if (t.code.empty()) fail(file + ": a thread without a code");
        if (!codes.insert(t.code).second) fail(file + ": thread " + t.code + " twice");
        range.threads.push_back(t);
    }
    if (range.threads.empty()) fail(file + ": no threads");
    return range;
}

// A C++ string literal; bytes outside printable ASCII as three-digit octal escapes, which
// never run on into the next character.
std::string literal(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c > 0x7E) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc % 2 != 0)
        fail("usage: mkthreads <output .cpp> <id> <scheme .xml> [<id> <scheme .xml> ...]");
    std::vector<Range> ranges;
    for (int i = 2; i + 1 < argc; i += 2)
        ranges.push_back(read_scheme(argv[i], argv[i + 1]));

    std::ostringstream out;
    out << "// Made by tools/mkthreads from Debian's kxstitch-common colour schemes "
           "(GPL-2+). Do not edit.\n"
        << "#include \"import/threads.h\"\n\n#include <array>\n\nnamespace import {\n\n"
        << "namespace {\n\n";
    for (const Range& r : ranges) {
        out << "constexpr Thread_colour " << r.id << "_threads[] = {\n";
        for (const Thread& t : r.threads)
            out << "    {" << literal(t.code) << ", " << literal(t.name) << ", " << t.r << ", "
                << t.g << ", " << t.b << "},\n";
        out << "};\n\n";
    }
    out << "const std::array<Thread_range, " << ranges.size() << "> ranges = {{\n";
    for (const Range& r : ranges)
        out << "    {" << literal(r.id) << ", " << literal(r.brand) << ", " << r.id
            << "_threads},\n";
    out << "}};\n\n} // namespace\n\n"
        << "std::span<const Thread_range> thread_ranges() { return ranges; }\n\n"
        << "std::optional<Thread_range> find_thread_range(std::string_view id) {\n"
        << "    for (const Thread_range& r : ranges)\n"
        << "        if (r.id == id) return r;\n"
        << "    return std::nullopt;\n}\n\n} // namespace import\n";

    std::string path = argv[1];
    std::string temp = path + ".tmp";
    {
        std::ofstream file(temp, std::ios::binary);
        file << out.str();
        if (!file.flush()) fail("cannot write " + temp);
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) fail("cannot write " + path);
    return 0;
}
