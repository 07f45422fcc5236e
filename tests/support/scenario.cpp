/*
 * Gives each test a temporary folder of its own as the current directory, with the scripted
 * backend and the program's globals reset before the test body runs. A piece of code or the whole
 * program then runs through that backend, and the test checks the files and the screen it leaves.
 * The current directory and the globals belong to the whole process, so two scenarios cannot run
 * side by side in one process.
 */
#include "support/scenario.h"

#include "platform/cp437.h"
#include "platform/video.h"
#include "shell/program_state.h"
#include "shell/start_up.h"
#include "ui/class_settings.h"
#include "ui/data_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

void Scenario::SetUp() {
    char pattern[] = "/tmp/korvane-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    for (const char* name : {"KORVANE.GDE", "KORVANE.AID", "KORVANE.LCN"}) {
        fs::copy_file(fs::path(KORVANE_SOURCE_DIR) / "data" / name, fs::path(folder_) / name);
    }
    write_file("korvane", "");
    // Kept before the move, so that TearDown can go back to it.
    previous_folder_ = fs::current_path();
    fs::current_path(folder_);
    scripted_reset();
    reset_program_state();
}

void Scenario::TearDown() {
    // The process leaves the folder before it is removed; otherwise the next SetUp would ask for a
    // current directory that no longer exists.
    fs::current_path(previous_folder_);
    std::error_code ignored;
    // Entries can't be removed from a folder without write permission, so a test that took it away
    // gets it back here.
    fs::permissions(folder_, fs::perms::owner_all, ignored);
    fs::remove_all(folder_, ignored);
}

void Scenario::install_data() const {
    fs::create_directories(path("install/bin"));
    fs::create_directories(path(installed));
    for (const char* name : {"KORVANE.GDE", "KORVANE.AID", "KORVANE.LCN"}) {
        // Renamed, not copied: the working folder no longer offers these files.
        fs::rename(path(name), path(std::string(installed) + name));
    }
    write_file("install/bin/korvane", "");
    scripted_set_program_file(path("install/bin/korvane"));
}

void Scenario::use_class_settings(const std::string& settings) const {
    write_file("KORVANE.INI", settings);
    scripted_run([] {
        choose_folders();
        read_class_settings();
    });
}

std::string Scenario::read_file(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void Scenario::write_file(const std::string& name, const std::string& bytes) const {
    // Replaces the whole of an existing file; it makes no folders, so install_data creates
    // install/bin first.
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool Scenario::file_exists(const std::string& name) const {
    return fs::exists(path(name));
}

std::string Scenario::screen_dump() {
    std::string dump;
    for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < 80; ++c) {
            char bytes[4];
            // One screen byte can give several UTF-8 bytes: 0x82 (é) becomes C3 A9, so n is 2.
            const int n = utf8_encode(cp437_to_unicode[scripted_char(r, c)], bytes);
            dump.append(bytes, n);
        }
        dump += '\n';
    }
    return dump;
}

int Scenario::on_screen(const std::function<void()>& body) {
    return scripted_run([&] {
        video_set_mode();
        body();
    });
}

int Scenario::run_program(const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {"korvane"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return scripted_run_main(program_main, all);
}

void type_keys(const std::vector<int>& keys) {
    for (int key : keys) {
        // F9, scan code 67, is passed as 323 and goes on as 67.
        if (key >= 256) {
            scripted_extended(key - 256);
        } else {
            scripted_key(key);
        }
    }
}

std::string Scenario::usage_text() const {
    const std::string guide = read_file("KORVANE.GDE");
    std::string expected;
    size_t start = 0;
    for (int line = 1; line <= 24; ++line) {
        const size_t end = guide.find('\n', start);
        if (line >= 14) {
            expected += guide.substr(start, end - start) + "\r\n";
        }
        start = end + 1;
    }
    return expected;
}

std::string cp437(const char* utf8) {
    std::string out;
    const int length = static_cast<int>(std::string(utf8).size());
    int index = 0;
    while (index < length) {
        // The decoder moves index past each character, which is what ends the loop.
        const char32_t code = utf8_decode(utf8, length, &index);
        const int byte = cp437_from_unicode(code);
        // A negative result, for a character CP437 lacks, becomes a question mark.
        out += static_cast<char>(byte < 0 ? '?' : byte);
    }
    return out;
}
