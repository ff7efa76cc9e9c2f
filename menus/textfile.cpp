// Readers of the program's text files.
#include "menus/textfile.h"

#include <cctype>
#include <cstdlib>

namespace {

// The first non-blank character goes back to the stream, so the next read starts with it.
void skip_blanks(std::FILE* file) {
    int c;
    while ((c = std::fgetc(file)) != EOF && std::isspace(c))
        ;
    if (c != EOF) std::ungetc(c, file);
}

// One word of non-blank characters, after any blanks; false at the end of the file.
bool read_word(std::FILE* file, std::string* word) {
    skip_blanks(file);
    word->clear();
    int c;
    while ((c = std::fgetc(file)) != EOF && !std::isspace(c))
        word->push_back(static_cast<char>(c));
    if (c != EOF) std::ungetc(c, file);
    return !word->empty();
}

} // namespace

bool read_dollar_text(std::FILE* file, char* out, std::size_t size) {
    std::size_t kept = 0;
    int c = std::fgetc(file);
    // Tested before the loop so that an empty text, a lone '$', still counts as read and gives
    // true.
    if (c == EOF) {
        if (size > 0) out[0] = '\0';
        return false;
    }
    // One place stays free for the terminator: with size 4, "HELLO$" leaves "HEL". The loop still
    // runs on to the '$', so the next read starts at the next record.
    for (; c != EOF && c != '$'; c = std::fgetc(file))
        if (kept + 1 < size) out[kept++] = static_cast<char>(c);
    if (size > 0) out[kept] = '\0';
    skip_blanks(file);
    return true;
}

bool find_index_record(std::FILE* file, int number, std::string* name) {
    std::string word;
    while (read_word(file, &word)) {
        const int record = std::atoi(word.c_str());
        if (!read_word(file, name)) return false;
        if (record == number) return true;
    }
    return false;
}

// Each record passed on the way overwrites out, so its content counts only after true.
bool find_numbered_text(std::FILE* file, int number, char* out, std::size_t size) {
    std::string word;
    while (read_word(file, &word)) {
        skip_blanks(file);
        if (!read_dollar_text(file, out, size)) return false;
        if (std::atoi(word.c_str()) == number) return true;
    }
    return false;
}

bool read_placed_text(std::FILE* file, int* x, int* y, char* out, std::size_t size) {
    // %d skips blanks before a number, but the text keeps its own: "12,40, Hi$" gives 12, 40 and "
    // Hi".
    if (std::fscanf(file, "%d,%d,", x, y) != 2) return false;
    return read_dollar_text(file, out, size);
}
