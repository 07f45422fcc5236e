// A scenario runs the program's code on the scripted backend in a working folder of its own
// that holds the three data files and the program file, with every global at its start value.
#pragma once

#include "platform/scripted/scripted.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class Scenario : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The working folder and a file in it.
    const std::string& folder() const { return folder_; }
    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    std::string read_file(const std::string& name) const;
    void write_file(const std::string& name, const std::string& bytes) const;
    bool file_exists(const std::string& name) const;
    // What the usage text prints: lines 14 to 24 of the Guide, each ended by CR LF.
    std::string usage_text() const;

    // The screen: text of a row span, and the screen as 25 lines (for failure messages).
    static std::string row(int r, int column = 0, int count = 80) {
        return scripted_row(r, column, count);
    }
    static std::string screen_dump();

    // Moves the three data files from the working folder to an installation inside it
    // (install/share/korvane), with the program's file in install/bin; a file name may then
    // be given as "install/share/korvane/KORVANE.GDE".
    void install_data() const;
    static constexpr const char* installed = "install/share/korvane/";

    // Makes the working folder a teacher's class with these settings (KORVANE.INI), read as the
    // start-up reads them.
    void use_class_settings(const std::string& settings) const;

    // Runs body on a screen already taken over (as after start-up); returns as scripted_run.
    static int on_screen(const std::function<void()>& body);
    // Runs the program with these arguments after the program name.
    static int run_program(const std::vector<std::string>& arguments = {});

  private:
    std::string folder_;
    std::string previous_folder_;
};

// Types keys on demand: a byte, or extended_key(scan) (256 + the scan code) for an extended key.
void type_keys(const std::vector<int>& keys);

// UTF-8 text of the program's own literals, for comparing with what the screen holds.
std::string cp437(const char* utf8);
