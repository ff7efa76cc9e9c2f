// The converter's words for the libraries' error codes: the one line names the file or the
// option to blame, and its text is made from the error's data.
#include "convert/messages.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "convert/options.h"

namespace {

using convert::Failure;

bool is_option(const std::string& name) {
    return name.rfind("--", 0) == 0 && convert::find_option(name.substr(2)) != nullptr;
}

// Every option a message can blame is one the command line has.
TEST(Messages, BlameOnlyOptionsTheCommandHas) {
    using import::Size_field;
    for (Size_field f :
         {Size_field::stitches, Size_field::rows, Size_field::width, Size_field::height})
        EXPECT_TRUE(is_option(convert::option_name(f))) << convert::option_name(f);
    using pattern::Option;
    for (Option o :
         {Option::cell_mm, Option::strands, Option::fabric_count, Option::yarn_per_stitch_cm})
        EXPECT_TRUE(is_option(convert::option_name(o))) << convert::option_name(o);
}

TEST(Messages, TextsFromTheErrorsData) {
    struct Case {
        Failure made, expected;
    };
    import::Error missing{import::Error_code::cannot_open, "in.png", ENOENT};
    import::Error tall{import::Error_code::size_out_of_range};
    tall.field = import::Size_field::width;
    tall.found = 700;
    tall.limit = 640;
    import::Error rows = tall;
    rows.field = import::Size_field::stitches;
    rows.makes_rows = true;
    rows.found = 4206;
    rows.limit = 480;
    import::Error code_size{import::Error_code::gif_code_size, "a.gif"};
    code_size.found = 12;
    code_size.limit = 11;
    import::Error screen{import::Error_code::gif_screen_too_large, "a.gif"};
    screen.width = 65535;
    screen.height = 65535;
    import::Error damaged{import::Error_code::refused_by_libvips, "a.png"};
    import::Error cut{import::Error_code::damaged, "a.png"};
    cut.detail = "libpng read error";
    chart::Error high{chart::Error_code::too_high, "a.cht", 0, 500, 480};
    pattern::Error cell{pattern::Error_code::option_out_of_range};
    cell.option = pattern::Option::cell_mm;
    cell.minimum = 2;
    cell.maximum = 20;
    pattern::Error yarn{pattern::Error_code::option_out_of_range};
    yarn.option = pattern::Option::yarn_per_stitch_cm;
    yarn.maximum = 100;
    yarn.minimum_excluded = true;
    pattern::Error font{pattern::Error_code::font_missing};
    font.path = "/f.ttf";

    const Case cases[] = {
        {convert::failure_of(missing, "in.png"), {"in.png", "No such file or directory"}},
        {convert::failure_of(tall, "in.png"),
         {"--width", "makes 700 stitches; a chart has 1 to 640"}},
        {convert::failure_of(rows, "in.png"),
         {"--stitches", "makes 4206 rows; a chart has 1 to 480"}},
        {convert::failure_of(code_size, "a.gif"),
         {"a.gif", "damaged GIF (a code size of 12; at most 11)"}},
        {convert::failure_of(screen, "a.gif"),
         {"a.gif", "too large: a GIF screen of 65535 x 65535 pixels (at most a hundred million)"}},
        {convert::failure_of(damaged, "a.png"),
         {"a.png", "too large or damaged: libvips cannot open it"}},
        {convert::failure_of(cut, "a.png"), {"a.png", "damaged or cut short (libpng read error)"}},
        {convert::failure_of(high, "a.cht"), {"a.cht", "the picture has more than 480 rows"}},
        {convert::failure_of(cell, "o.pdf"), {"o.pdf", "--cell must be between 2 and 20 mm"}},
        {convert::failure_of(yarn, "o.pdf"),
         {"o.pdf", "--yarn-per-stitch must be more than 0 and at most 100 cm"}},
        {convert::failure_of(font, "o.pdf"), {"o.pdf", "cannot load the font /f.ttf"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.made.name, c.expected.name);
        EXPECT_EQ(c.made.text, c.expected.text);
    }
}

} // namespace
