// The real program in a tmux pane of a server of the test's own, driven as a user would: keys
// sent, the screen read back, every wait a poll of the screen with a deadline.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

inline std::string run_command(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, got);
    }
    pclose(pipe);
    return output;
}

inline std::string shell_quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

inline std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

class ProgramPane {
  public:
    // A folder of its own holding the program and the three data files, and an 80x25 pane
    // running `korvane arguments` there in a UTF-8 locale, with a short escape-time. A
    // launcher (a command and its options) runs the program, as strace does.
    void start(const std::string& name, const std::string& arguments,
               const std::string& environment = "", const std::string& launcher = "") {
        char pattern[] = "/tmp/korvane-pane-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        namespace fs = std::filesystem;
        for (const char* file : {"KORVANE.GDE", "KORVANE.AID", "KORVANE.LCN"}) {
            fs::copy_file(fs::path(KORVANE_SOURCE_DIR) / "data" / file, fs::path(folder_) / file);
        }
        fs::copy_file(KORVANE_PROGRAM, fs::path(folder_) / "korvane");
        for (const auto& [file, bytes] : files_) {
            std::ofstream(fs::path(folder_) / file, std::ios::binary) << bytes;
        }
        files_.clear();
        server_ = "korvane-" + name + "-" + std::to_string(getpid());
        // The pane's shell writes the exit status to a file: under the sanitizers tmux was
        // seen to leave the program's status unread. Leaks are the scenario tests' to find.
        const std::string program = "cd " + shell_quoted(folder_) +
                                    " && env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color"
                                    " SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " +
                                    environment + " " + launcher + " ./korvane " + arguments +
                                    "; echo $? > exit_status";
        tmux("-f /dev/null new-session -d -x 80 -y 25 -s pane " + shell_quoted(program) +
             " \\; set -sg escape-time 10 \\; set -g remain-on-exit on");
    }

    // A file for the next start to put beside the program before it runs (a teacher's
    // KORVANE.INI).
    void add_file(const std::string& name, const std::string& bytes) {
        files_.emplace_back(name, bytes);
    }

    // Ends the server, waits for the pane's shell to be gone (the program writes its
    // configuration as it ends), and removes the folder and the server's socket.
    void stop() {
        if (!server_.empty()) {
            const pid_t program = static_cast<pid_t>(
                std::atol(tmux("display-message -p -t pane '#{pane_pid}'").c_str()));
            std::string socket = tmux("display-message -p '#{socket_path}'");
            while (!socket.empty() && socket.back() == '\n') {
                socket.pop_back();
            }
            tmux("kill-server");
            std::error_code ignored;
            if (socket.starts_with("/") && socket.find(server_) != std::string::npos) {
                std::filesystem::remove(socket, ignored);
            }
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (program > 0 && kill(program, 0) == 0 &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            server_.clear();
        }
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
            folder_.clear();
        }
    }

    const std::string& folder() const { return folder_; }

    std::string tmux(const std::string& arguments) const {
        return run_command(std::string(KORVANE_TMUX) + " -u -L " + server_ + " " + arguments +
                           " 2>&1");
    }
    void keys(const std::string& names) const { tmux("send-keys -t pane " + names); }
    void text(const std::string& utf8) const { tmux("send-keys -t pane -l " + shell_quoted(utf8)); }

    std::vector<std::string> screen() const {
        std::vector<std::string> rows;
        std::istringstream lines(tmux("capture-pane -p -t pane"));
        for (std::string line; std::getline(lines, line);) {
            rows.push_back(line);
        }
        rows.resize(25);
        return rows;
    }
    std::string screen_text() const {
        std::string all;
        for (const std::string& line : screen()) {
            all += line + "\n";
        }
        return all;
    }

    // Polls the screen until the test holds; false when the time ran out.
    bool wait_until(const std::function<bool(const std::vector<std::string>&)>& test,
                    int seconds = 30) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (test(screen())) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Until row (any row for -1) holds the text.
    bool wait_for(const std::string& wanted, int row = -1, int seconds = 30) const {
        return wait_until(
            [&](const std::vector<std::string>& rows) {
                for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
                    if ((row < 0 || r == row) && rows[r].find(wanted) != std::string::npos) {
                        return true;
                    }
                }
                return false;
            },
            seconds);
    }
    void expect_screen(const std::string& wanted, int row = -1) const {
        ASSERT_TRUE(wait_for(wanted, row))
            << "waiting for \"" << wanted << "\" on row " << row << " of\n"
            << screen_text();
    }

    // From the main menu to the question of the test's length: F9, then the subject's key.
    void choose_subject(const std::string& subject_key) const {
        keys("F9");
        ASSERT_NO_FATAL_FAILURE(expect_screen("Test portant sur:", 11));
        keys(subject_key);
        ASSERT_NO_FATAL_FAILURE(expect_screen("Longueur du Test:", 11));
    }

    // The program's exit status once it has ended, or "" when it is still running.
    std::string exit_status() const {
        std::string status = read_bytes(folder_ + "/exit_status");
        while (!status.empty() && status.back() == '\n') {
            status.pop_back();
        }
        return status;
    }
    // Waits for the program to end and returns its exit status ("" if it never ended).
    std::string wait_for_exit(int seconds = 30) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        std::string status = exit_status();
        while (status.empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            status = exit_status();
        }
        return status;
    }

  private:
    std::string folder_;
    std::string server_;
    std::vector<std::pair<std::string, std::string>> files_;
};

// In a fixture that is a ProgramPane: a screen that never shows what the test waits for ends
// the test there.
#define SHOWS(...) ASSERT_NO_FATAL_FAILURE(expect_screen(__VA_ARGS__))
