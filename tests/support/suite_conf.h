// The case files of the outside GIF decoder test suite: small ini files of sections of
// "key = value" lines.
#pragma once

#include <fstream>
#include <map>
#include <string>

namespace test_support {

// section -> key -> value of the ini file at path (empty when it cannot be read).
inline std::map<std::string, std::map<std::string, std::string>>
read_suite_conf(const std::string& path) {
    std::map<std::string, std::map<std::string, std::string>> out;
    std::ifstream in(path);
    std::string line, section;
    const auto trim = [](std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    };
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        out[section][trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
    }
    return out;
}

} // namespace test_support
