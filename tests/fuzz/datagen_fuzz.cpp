// The content generator on any source: the first byte picks the file (Guide, help, Lesson), the
// rest is its UTF-8 source. Whatever it accepts must be a file that the program loads whole, of
// the shape its screens expect; whatever it refuses, it says where and why.
#include "datagen.h"
#include "scratch_file.h"
#include "ui/data_files.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void require(bool good, const char* what) {
    if (!good) {
        std::fprintf(stderr, "datagen: %s\n", what);
        std::abort();
    }
}

// Strict UTF-8, as a terminal shows a refusal.
bool valid_utf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80                    ? 1
                           : lead >= 0xC2 && lead <= 0xDF ? 2
                           : lead >= 0xE0 && lead <= 0xEF ? 3
                           : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                          : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = code << 6 | (next & 0x3F);
        }
        const char32_t least = length == 1 ? 0 : length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

int line_count(std::string_view source) {
    int lines = 1;
    for (const char c : source) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

// An accepted file: only text bytes and line ends, the lines its screens show, and the loader
// reads it whole into its store.
void check_accepted(int kind, const std::string& bytes) {
    static const int expected_lines[3] = {guide_pages * guide_page_lines,
                                          help_pages * help_page_lines, lesson_entries + 1};
    int lines = 0;
    int column = 0;
    for (const char c : bytes) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte == '\n') {
            ++lines;
            column = 0;
            continue;
        }
        require(byte >= 0x20, "a control byte in an accepted file");
        ++column;
        require(column < text_line_size, "a line longer than the loader keeps");
    }
    require(column == 0, "the last line is not ended");
    require(lines == expected_lines[kind], "an accepted file has the wrong number of lines");

    const char* path =
        write_scratch_file(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    reset_data_files_state();
    require(load_text_file(path, kind + 1) == 0, "an accepted file does not load");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 1 << 16) {
        return 0;
    }
    const int kind = data[0] % 3;
    const std::string_view source(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string name = "source.txt";
    Refusals refusals;
    std::string bytes;
    switch (kind) {
    case 0:
        bytes = build_guide(source, name, &refusals);
        break;
    case 1:
        bytes = build_help(source, name, &refusals);
        break;
    default:
        bytes = build_lesson(source, name, &refusals);
        break;
    }
    const int lines = line_count(source);
    // A refusal may quote the source; of a readable source, it is readable.
    const bool readable = valid_utf8(std::string(source));
    for (const Refusal& refusal : refusals) {
        require(refusal.file == name, "a refusal names another file");
        require(refusal.line >= 1 && refusal.line <= lines, "a refusal points outside the source");
        require(!refusal.reason.empty(), "a refusal without its reason");
        require(!readable || valid_utf8(format_refusal(refusal)), "a refusal is not readable text");
    }
    if (refusals.empty()) {
        check_accepted(kind, bytes);
    }
    return 0;
}
