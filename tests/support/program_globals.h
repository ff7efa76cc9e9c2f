// The program-wide variables the program's module headers declare (extern ... ;), for the
// tests that check every one of them is handled: by the reset, by the chart's snapshot.
#pragma once

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace test_support {

struct Program_global {
    std::string name;
    std::string header; // the file name of the header that declares it
};

// Every variable declared extern in a header of the program's folders, read from the
// source tree.
inline std::vector<Program_global> program_globals() {
    namespace fs = std::filesystem;
    const fs::path top = GIFCHT_SOURCE_DIR;
    const std::regex declared(R"(^extern [^(;]*;)");
    const std::regex name(R"(\b(\w+)\s*(\[[^\]]*\]\s*)*(,|;))");
    std::vector<Program_global> out;
    for (const char* folder : {"shell", "grid", "files", "edit", "mouse", "menus", "print"})
        for (const auto& entry : fs::directory_iterator(top / folder)) {
            if (entry.path().extension() != ".h") continue;
            std::ifstream header(entry.path());
            for (std::string line; std::getline(header, line);) {
                if (!std::regex_search(line, declared)) continue;
                const std::string decl = line.substr(0, line.find(';') + 1);
                for (std::sregex_iterator m(decl.begin(), decl.end(), name), end; m != end; ++m)
                    out.push_back({(*m)[1].str(), entry.path().filename().string()});
            }
        }
    return out;
}

} // namespace test_support
