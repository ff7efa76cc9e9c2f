/*
 * Turns a list of owned threads into indices into one thread range, or into a message saying what
 * is wrong. The first line decides how the text is read: as a key in CSV with named columns, or as
 * a plain list with one number a line. Both ways end in the same Collector, which looks each code
 * up in the range. The first bad line ends the reading, so no partial list is returned.
 */
#include "convert/owned_threads.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace convert {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

bool all_digits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Thread numbers as a stitcher writes them: "0310" is 310, "blanc" is Blanc.
bool same_code(std::string_view a, std::string_view b) {
    if (all_digits(a) && all_digits(b)) {
        auto strip = [](std::string_view s) {
            // A text of zeros only becomes "0", so "000" equals "0"; comparing text also keeps
            // long numbers from overflowing.
            size_t first = s.find_first_not_of('0');
            return first == std::string_view::npos ? std::string_view("0") : s.substr(first);
        };
        return strip(a) == strip(b);
    }
    // The sizes are tested first because std::equal reads b for the whole length of a.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The fields of one line of a key file, quotes as the key writes them.
std::vector<std::string> csv_fields(std::string_view line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        // Must come before the plain quote test, which would end the quoted part. With ++i the
        // pair gives one quote: "a,""b",c has the fields a,"b and c.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"', ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// The views point into text. A final line break adds no empty line, but blank lines in between are
// kept, so index plus one is the line number.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

// The range is held by reference and must outlive this. found keeps positions in range.threads in
// the order first named, so 310 and then 0310 give one entry.
struct Collector {
    const import::Thread_range& range;
    std::vector<int> found;

    // Adds the thread with that code, or says what is wrong with it.
    std::optional<std::string> add(size_t line, std::string_view code) {
        for (size_t t = 0; t < range.threads.size(); ++t)
            if (same_code(code, range.threads[t].code)) {
                if (std::find(found.begin(), found.end(), static_cast<int>(t)) == found.end())
                    found.push_back(static_cast<int>(t));
                return std::nullopt;
            }
        return "line " + std::to_string(line) + ": " + std::string(code) + " is not in the " +
               std::string(range.brand) + " range";
    }
};

bool same_word(std::string_view a, std::string_view b) {
    return !all_digits(a) && same_code(a, b);
}

} // namespace

std::variant<std::vector<int>, std::string> owned_threads(const import::Thread_range& range,
                                                          std::string_view text) {
    Collector owned{range, {}};
    std::vector<std::string_view> lines = lines_of(text);
    // A key file starts with its header line; the brand and code columns are found by name.
    std::vector<std::string> header =
        lines.empty() ? std::vector<std::string>{} : csv_fields(trimmed(lines[0]));
    auto column = [&](std::string_view name) -> std::optional<size_t> {
        auto it = std::find(header.begin(), header.end(), name);
        if (it == header.end()) return std::nullopt;
        return static_cast<size_t>(it - header.begin());
    };
    // Names must match exactly; otherwise the text is read as a plain list. The loop dereferences
    // column("code") on the strength of this test.
    const bool key_file = header.size() > 1 && header[0] == "symbol" && column("code");
    for (size_t n = key_file ? 1 : 0; n < lines.size(); ++n) {
        const size_t line = n + 1;
        if (key_file) {
            if (trimmed(lines[n]).empty()) continue;
            std::vector<std::string> fields = csv_fields(lines[n]);
            const size_t code_at = *column("code");
            std::string_view code = code_at < fields.size() ? trimmed(fields[code_at]) : "";
            std::optional<size_t> brand_at = column("brand");
            std::string_view brand =
                brand_at && *brand_at < fields.size() ? trimmed(fields[*brand_at]) : "";
            if (code.empty())
                return "line " + std::to_string(line) + ": a free colour, not a thread";
            // An empty brand passes and the code alone is looked up.
            if (!brand.empty() && !same_word(brand, range.brand))
                return "line " + std::to_string(line) + ": " + std::string(brand) + " " +
                       std::string(code) + " is not in the " + std::string(range.brand) +
                       " range (--threads chooses the range)";
            if (auto wrong = owned.add(line, code)) return *wrong;
            continue;
        }
        // A # starts a remark: "310 # black" leaves 310. Without one, find gives npos and substr
        // keeps the whole line.
        std::string_view entry = trimmed(lines[n].substr(0, lines[n].find('#')));
        if (entry.empty()) continue;
        if (entry.find_first_of(" \t,") != std::string_view::npos)
            return "line " + std::to_string(line) + ": one thread number a line, not \"" +
                   std::string(entry) + "\"";
        if (auto wrong = owned.add(line, entry)) return *wrong;
    }
    // Empty text, remarks alone or a key with only its header end here, so a returned list has at
    // least one thread.
    if (owned.found.empty()) return std::string("names no thread");
    return owned.found;
}

} // namespace convert
