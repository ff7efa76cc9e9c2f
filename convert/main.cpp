// gifcht-convert: any picture in, a chart in real thread colours out.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <variant>

#include "chart/codec.h"
#include "convert/messages.h"
#include "convert/options.h"
#include "convert/outputs.h"
#include "convert/owned_threads.h"
#include "convert/oxs.h"
#include "fileio/safe_write.h"
#include "import/make_chart.h"
#include "import/picture.h"
#include "pattern/pattern.h"

#ifndef GIFCHT_VERSION
#define GIFCHT_VERSION "1.0"
#endif

namespace {

constexpr const char* program = "gifcht-convert";

using convert::Failure;
using convert::failure_of;

void report(const std::string& name, const std::string& text) {
    std::fprintf(stderr, "%s: %s: %s\n", program, name.c_str(), text.c_str());
}

// Progress on one line of stderr, only when stderr is a terminal.
class Progress {
  public:
    // Decided once here; with stderr sent to a file or a pipe, step does nothing and open_ stays
    // false, so no control codes get into it.
    Progress() : shown_(isatty(STDERR_FILENO) == 1) {}
    ~Progress() { done(); }
    void step(std::string_view what) {
        if (!shown_) return;
        // The return goes back over the previous step and \033[K clears what a longer text left
        // behind. The view need not end in a null, so its length is passed with it.
        std::fprintf(stderr, "\r%s: %.*s...\033[K", program, static_cast<int>(what.size()),
                     what.data());
        std::fflush(stderr);
        open_ = true;
    }
    // Clears the open progress line so that a message can start on it. A second call does nothing,
    // which lets the destructor call it again after run has done so.
    void done() {
        if (open_) std::fprintf(stderr, "\r\033[K");
        open_ = false;
    }

  private:
    bool shown_, open_ = false;
};

bool is_chart_file(std::span<const uint8_t> head) {
    static constexpr uint8_t signature[] = {'C', 'H', 'T', 'V'};
    return head.size() >= 4 && std::equal(signature, signature + 4, head.begin());
}

// The threads listed in the --only file, as indices in the range.
std::variant<std::vector<int>, Failure> owned_threads_of(const std::string& path,
                                                         const import::Thread_range& range) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Failure{path, std::strerror(errno)};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Failure{path, std::strerror(errno)};
    auto owned = convert::owned_threads(range, text);
    if (auto* wrong = std::get_if<std::string>(&owned)) return Failure{path, *wrong};
    return std::get<std::vector<int>>(std::move(owned));
}

bool has_oxs_extension(const std::string& path) {
    if (path.size() < 4) return false;
    return convert::lower_case(path.substr(path.size() - 4)) == ".oxs";
}

// An OXS pattern: named .oxs, or XML whose root element is a chart.
bool is_oxs_file(const import::Input_file& input) {
    return has_oxs_extension(input.path()) || convert::looks_like_oxs(input.head());
}

std::variant<chart::Chart, Failure> oxs_chart(const import::Input_file& input) {
    const std::string& path = input.path();
    // Refused before it is read: a file this large is no chart.
    if (input.size() > convert::OXS_SIZE_LIMIT)
        return Failure{path, "the file is larger than " +
                                 std::to_string(convert::OXS_SIZE_LIMIT >> 20) +
                                 " MB, more than any chart of 640 x 480 stitches needs"};
    auto bytes = input.bytes();
    if (std::holds_alternative<import::Error>(bytes))
        return Failure{path, "the file cannot be read"};
    auto read = convert::read_oxs(std::get<std::span<const uint8_t>>(bytes));
    if (auto* e = std::get_if<std::string>(&read)) return Failure{path, *e};
    convert::Oxs_read& r = std::get<convert::Oxs_read>(read);
    report(path, convert::oxs_summary(r));
    return std::move(r.chart);
}

// The input is opened once; what it is (a pattern, a chart file, a picture) is told from
// its first bytes, and its reader takes it from there.
std::variant<chart::Chart, Failure> chart_of(const convert::Options& o, Progress& progress) {
    auto opened = import::Input_file::open(o.input);
    if (auto* e = std::get_if<import::Error>(&opened)) return failure_of(*e, o.input);
    const import::Input_file& input = std::get<import::Input_file>(opened);
    if (is_oxs_file(input)) {
        progress.step("reading the pattern");
        auto made = oxs_chart(input);
        if (!o.reduction_given.empty() && std::holds_alternative<chart::Chart>(made)) {
            std::string names;
            for (const std::string& n : o.reduction_given)
                names += (names.empty() ? "" : ", ") + n;
            progress.done();
            report(o.input, "a pattern is taken as it stands; " + names + " ignored");
        }
        return made;
    }
    if (is_chart_file(input.head())) {
        progress.step("reading the chart");
        auto bytes = input.bytes();
        if (auto* e = std::get_if<import::Error>(&bytes)) return failure_of(*e, o.input);
        // A chart cut short is refused: its missing rows would print as empty stitches.
        chart::Byte_source source(std::get<std::span<const uint8_t>>(bytes));
        chart::Read_options whole;
        whole.whole_image = true;
        chart::Result<chart::Chart> read = chart::read_chart(source, whole);
        if (auto* e = std::get_if<chart::Error>(&read)) return failure_of(*e, o.input);
        if (!o.reduction_given.empty()) {
            std::string names;
            for (const std::string& n : o.reduction_given)
                names += (names.empty() ? "" : ", ") + n;
            progress.done();
            report(o.input, "a chart file is taken as it stands; " + names + " ignored");
        }
        return std::get<chart::Chart>(std::move(read));
    }
    progress.step("reading the picture");
    import::start_vips(program);
    auto size = import::picture_size(input);
    if (auto* e = std::get_if<import::Error>(&size)) return failure_of(*e, o.input);
    auto [w, h] = std::get<std::pair<int, int>>(size);
    auto chart_size = import::chart_size(w, h, o.size);
    if (auto* e = std::get_if<import::Error>(&chart_size)) return failure_of(*e, o.input);
    auto [stitches, rows] = std::get<std::pair<int, int>>(chart_size);
    import::Reduce_options reduce = o.reduce;
    if (!o.only_file.empty()) {
        auto owned = owned_threads_of(o.only_file, *reduce.threads);
        if (auto* f = std::get_if<Failure>(&owned)) return *f;
        reduce.only_threads = std::get<std::vector<int>>(std::move(owned));
    }
    auto made = import::chart_from_picture(input, stitches, rows, reduce,
                                           [&](std::string_view s) { progress.step(s); });
    if (auto* e = std::get_if<import::Error>(&made)) return failure_of(*e, o.input);
    chart::Chart& c = std::get<chart::Chart>(made);
    // A chart of colourwork is knitted, as the options settled, whether --knitting was
    // given or not.
    if (c.pattern.colourwork.kind != chart::Colourwork_kind::none)
        c.pattern.knitting = o.pattern.knitting;
    return std::move(c);
}

std::variant<std::vector<uint8_t>, Failure>
output_bytes(const convert::Options& o, const chart::Chart& c, Progress& progress) {
    switch (*convert::output_kind(o.output)) {
    case convert::Output_kind::chart:
        return chart::write_chart(c, chart::File_kind::chart);
    case convert::Output_kind::picture:
        return convert::picture_file_bytes(c);
    case convert::Output_kind::png:
        return convert::png_bytes(c);
    case convert::Output_kind::oxs: {
        std::string text = convert::write_oxs(c);
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    case convert::Output_kind::csv: {
        std::string text = convert::csv_text(c) + convert::bobbin_csv_lines(c);
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    case convert::Output_kind::pdf: {
        auto pdf =
            pattern::make_pattern(c, convert::pattern_options_for(c, o), [&](int done, int total) {
                progress.step("writing the pattern, page " + std::to_string(done) + " of " +
                              std::to_string(total));
            });
        if (auto* e = std::get_if<pattern::Error>(&pdf)) return failure_of(*e, o.output);
        return std::get<std::vector<uint8_t>>(std::move(pdf));
    }
    }
    return Failure{o.output, "unknown kind of output"};
}

// A save into the file that was cut short left a copy of its old content: the user is told
// where it is whenever the converter meets the file again.
void tell_of_kept_copies(const std::string& path) {
    for (const std::string& kept : fileio::kept_copies(path))
        report(path, "a save into it was cut short; its old content is kept in " + kept);
}

int run(const convert::Options& o) {
    tell_of_kept_copies(o.input);
    if (o.output != o.input) tell_of_kept_copies(o.output);
    Progress progress;
    auto made = chart_of(o, progress);
    if (auto* f = std::get_if<Failure>(&made)) {
        progress.done();
        report(f->name, f->text);
        return 1;
    }
    chart::Chart& c = std::get<chart::Chart>(made);
    c.pattern = convert::kept_settings(c.pattern, o);
    progress.step("writing");
    auto bytes = output_bytes(o, c, progress);
    if (auto* f = std::get_if<Failure>(&bytes)) {
        progress.done();
        report(f->name, f->text);
        return 1;
    }
    auto error = fileio::write_file_safely(o.output, std::get<std::vector<uint8_t>>(bytes));
    progress.done();
    if (error) {
        report(o.output, error->text);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    auto parsed = convert::parse_options(std::span<const char* const>(argv + 1, argc - 1));
    if (auto* e = std::get_if<convert::Usage_error>(&parsed)) {
        report(e->name, e->text);
        return e->out_of_range ? 1 : 2;
    }
    const convert::Options& o = std::get<convert::Options>(parsed);
    if (o.help) {
        std::fputs(convert::help_text().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("%s %s\n", program, GIFCHT_VERSION);
        return 0;
    }
    // A file size limit makes the write fail, with the old file kept, instead of killing
    // the process with a half-written temporary file.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        return run(o);
    } catch (const std::bad_alloc&) {
        // Every temporary file is unnamed or removed as the stack unwinds.
        report(o.input, "not enough memory to convert it");
        return 1;
    }
}
