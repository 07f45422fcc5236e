// A teacher's KORVANE.INI on any bytes (the teacher writes it in any editor): no read past the
// end, every line reported at most once, and a class file name the record card can hold.
#include "ui/class_settings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

int reports = 0;

void count_report(const char* message) {
    // A message is one line, ended by its line feed.
    const std::size_t length = std::strlen(message);
    if (length == 0 || message[length - 1] != '\n' ||
        std::strchr(message, '\n') != message + length - 1) {
        std::fprintf(stderr, "class settings: a message that is not one line: %s\n", message);
        std::abort();
    }
    ++reports;
}

void fail(const char* what) {
    std::fprintf(stderr, "class settings: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > class_settings_most_bytes) {
        return 0; // the program reads no more than that
    }
    // A copy of exactly the input's size, so that the sanitizer sees any read past its end.
    const std::unique_ptr<char[]> bytes(new char[size == 0 ? 1 : size]);
    std::memcpy(bytes.get(), data, size);
    int lines = 0;
    for (std::size_t i = 0; i < size; ++i) {
        lines += bytes[i] == '\n';
    }
    lines += size > 0 && bytes[size - 1] != '\n';
    reports = 0;
    ClassSettings settings = {};
    const int reported =
        parse_class_settings(bytes.get(), static_cast<int>(size), &settings, count_report);
    if (reported != reports || reported < 0 || reported > lines) {
        fail("a count of reports that is not one per faulty line");
    }
    const char* name = settings.sheet_file_name;
    const void* end = std::memchr(name, 0, sizeof settings.sheet_file_name);
    if (end == nullptr || static_cast<const char*>(end) - name > class_sheet_name_width) {
        fail("a class file name longer than the record card's field");
    }
    for (const char* c = name; *c != 0; ++c) {
        if (static_cast<unsigned char>(*c) < 32 || *c == 127) {
            fail("a control character in the class file name");
        }
    }
    return 0;
}
