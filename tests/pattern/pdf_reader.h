// Reading a PDF back with poppler's and qpdf's command-line tools, for the pattern tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace pdf_reader {

struct Command_result {
    int status = -1;
    std::string output;
};

// Runs a shell command and collects what it writes to stdout and stderr.
inline Command_result run(const std::string& command) {
    Command_result result;
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The text of one page (1-based), in reading order, or of every page with page 0.
inline std::string page_text(const std::string& pdf, int page = 0, bool layout = false) {
    std::string command = "pdftotext -enc UTF-8";
    if (layout) command += " -layout";
    if (page > 0) command += " -f " + std::to_string(page) + " -l " + std::to_string(page);
    return run(command + " '" + pdf + "' -").output;
}

// A word that pdftotext -bbox finds, with its box in points.
struct Word {
    std::string text;
    double x0, y0, x1, y1;
};

inline std::vector<Word> page_words(const std::string& pdf, int page) {
    const std::string html = run("pdftotext -bbox -f " + std::to_string(page) + " -l " +
                                 std::to_string(page) + " '" + pdf + "' -")
                                 .output;
    std::vector<Word> words;
    size_t at = 0;
    while ((at = html.find("<word ", at)) != std::string::npos) {
        Word w{};
        if (std::sscanf(html.c_str() + at,
                        "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">", &w.x0, &w.y0,
                        &w.x1, &w.y1) != 4)
            break;
        const size_t start = html.find('>', at) + 1;
        const size_t end = html.find("</word>", start);
        w.text = html.substr(start, end - start);
        words.push_back(w);
        at = end;
    }
    return words;
}

// A page rendered by pdftoppm at `dpi` as 8-bit RGB.
struct Raster {
    int width = 0, height = 0;
    double scale = 1; // pixels per point
    std::vector<uint8_t> rgb;
    uint32_t at_px(int x, int y) const {
        const size_t k = (static_cast<size_t>(y) * width + x) * 3;
        return (uint32_t{rgb[k]} << 16) | (uint32_t{rgb[k + 1]} << 8) | rgb[k + 2];
    }
    // The pixel under a point given in PDF points from the top left.
    uint32_t at(double x_pt, double y_pt) const {
        return at_px(static_cast<int>(x_pt * scale), static_cast<int>(y_pt * scale));
    }
    int grey_px(int x, int y) const {
        const uint32_t c = at_px(x, y);
        return static_cast<int>(((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255)) / 3;
    }
};

inline bool render(const std::string& pdf, int page, int dpi, const std::string& out_base,
                   Raster* raster) {
    const std::string ppm = out_base + ".ppm";
    const auto r =
        run("pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
            std::to_string(page) + " -singlefile '" + pdf + "' '" + out_base + "'");
    if (r.status != 0) return false;
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> raster->width >> raster->height >> maxval;
    in.get();
    if (magic != "P6" || maxval != 255) return false;
    raster->rgb.resize(static_cast<size_t>(raster->width) * raster->height * 3);
    in.read(reinterpret_cast<char*>(raster->rgb.data()),
            static_cast<std::streamsize>(raster->rgb.size()));
    raster->scale = dpi / 72.0;
    return static_cast<bool>(in);
}

} // namespace pdf_reader
