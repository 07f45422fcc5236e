// The data-file loader on any file a user may leave in the program's folder: the first byte
// picks the kind (configuration, Guide, help, Lesson) and maybe a read error, the rest is the
// file.
#include "platform/scripted/scripted.h"
#include "scratch_file.h"
#include "ui/data_files.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void require(bool good, const char* what) {
    if (!good) {
        std::fprintf(stderr, "loader: %s\n", what);
        std::abort();
    }
}

struct Store {
    text_line* lines;
    int kept;  // lines the store holds
    int limit; // lines a good file may have
};

Store store_of(int kind) {
    switch (kind) {
    case 1:
        return {data_files().guide_lines, guide_line_count, guide_line_count};
    case 2:
        return {data_files().help_lines, help_line_count, 121};
    default:
        return {data_files().lesson_lines, lesson_line_count, lesson_line_count};
    }
}

bool all_zero(const void* bytes, std::size_t size) {
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        if (p[i] != 0) {
            return false;
        }
    }
    return true;
}

// The bytes the program sees: CR dropped, the end at a Ctrl-Z.
std::string text_of(const std::uint8_t* data, std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < size && data[i] != 0x1A; ++i) {
        if (data[i] != '\r') {
            text.push_back(static_cast<char>(data[i]));
        }
    }
    return text;
}

void check_lines(int kind, int result, const std::string& text) {
    const Store store = store_of(kind);
    int breaks = 0;
    for (const char c : text) {
        breaks += static_cast<unsigned char>(c) < 32 ? 1 : 0;
    }
    // Every control byte ends a line, and long lines are cut too: more breaks than the limit can
    // only be a damaged file; a damaged file has more bytes than the limit.
    if (breaks > store.limit) {
        require(result == 2, "a file with too many lines is taken as good");
    }
    if (result == 2) {
        require(static_cast<int>(text.size()) > store.limit, "a short file is taken as damaged");
    }
    // Stored lines: text only, each ended inside its slot, and each a piece of the file in order.
    std::size_t from = 0;
    for (int line = 0; line < store.kept; ++line) {
        const char* slot = store.lines[line];
        const std::size_t length = strnlen(slot, text_line_size);
        require(length < static_cast<std::size_t>(text_line_size), "a line fills its slot");
        for (std::size_t k = 0; k < length; ++k) {
            require(static_cast<unsigned char>(slot[k]) >= 32, "a control byte is stored");
        }
        if (result == 0 && length > 0) {
            const std::size_t at = text.find(slot, from, length);
            require(at != std::string::npos, "a stored line is not in the file");
            from = at + length;
        }
    }
    // The other stores stay as they were.
    const DataFiles& files = data_files();
    if (store.lines != files.guide_lines) {
        require(all_zero(files.guide_lines, sizeof files.guide_lines),
                "the Guide's store is written");
    }
    if (store.lines != files.help_lines) {
        require(all_zero(files.help_lines, sizeof files.help_lines), "the help's store is written");
    }
    if (store.lines != files.lesson_lines) {
        require(all_zero(files.lesson_lines, sizeof files.lesson_lines),
                "the Lesson's store is written");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // First byte: the kind in its low two bits; with bit 2 set, the next two bytes are where
    // reading the file fails (EIO), as on a bad disk.
    if (size == 0 || ((data[0] & 4) != 0 && size < 3)) {
        return 0;
    }
    const int kind = data[0] & 3;
    const bool failing = (data[0] & 4) != 0;
    const long long fail_at = failing ? data[1] | data[2] << 8 : -1;
    const std::uint8_t* file = data + (failing ? 3 : 1);
    const std::size_t file_size = size - (failing ? 3 : 1);
    const char* path = write_scratch_file(file, file_size);
    reset_data_files_state();
    scripted_fail_file_reads(fail_at, EIO);

    const int result = load_text_file(path, kind);
    scripted_fail_file_reads(-1, 0);
    require(result == 0 || result == 2, "a readable file gives neither 0 nor 2");
    // The read fails when the loader asks for the byte at fail_at: before a Ctrl-Z ends the
    // file, or when it looks for the end.
    const std::uint8_t* ctrl_z =
        static_cast<const std::uint8_t*>(std::memchr(file, 0x1A, file_size));
    const long long last_asked =
        ctrl_z != nullptr ? ctrl_z - file : static_cast<long long>(file_size);
    // Only a damaged file stops the loader sooner.
    if (failing && fail_at <= last_asked) {
        require(result == 2, "a file that could not be read is taken as good");
        return 0;
    }
    const std::string text = text_of(file, file_size);
    if (kind == 0) {
        const char* letters = data_files().config_letters;
        require(letters[sizeof DataFiles::config_letters - 1] == 0, "the letters are not ended");
        require(std::strlen(letters) <= 3, "more than three letters");
        require(result == 0 || text.size() > 3, "a short configuration is taken as damaged");
    } else {
        check_lines(kind, result, text);
    }
    return 0;
}
