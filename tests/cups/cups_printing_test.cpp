// The CUPS printer backend: readiness, one job per printout, the text as it comes out of a
// text-only queue, cancelling; and the real program printing the Guide in tmux. Each test that
// needs a server starts a private cupsd of its own (own ServerRoot, a Unix socket, a file:
// device) and stops it; the system's CUPS is left alone.
#include "korvane_version.h"
#include "platform/printer.h"
#include "platform/terminal/printer_cups.h"
#include "quiz/test_run.h"
#include "record_card/score_sheet.h"
#include "shell/start_up.h"
#include "support/program_pane.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const cupsd_path = "/usr/sbin/cupsd";

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Output of a shell command, and its exit status.
std::string command_output(const std::string& command, int* status = nullptr) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, n);
    }
    const int result = pclose(pipe);
    if (status != nullptr) {
        *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    }
    return output;
}

// Polls until the condition holds, for at most the given time; false when it never did.
template <typename Condition>
bool wait_until(Condition condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The Guide printout as the program sends it: header, each line after a TAB with LF CR, ten
// LF CR of paper feed.
std::string guide_printout() {
    std::string bytes = "\n\r\n\r\tKORVANE Ver. " KORVANE_DISPLAY_VERSION
                        " (c) 1995 Ventoria, tous droits r\x82serv\x82s"
                        "\n\r\n\r\tGUIDE\n\r\n\r";
    std::istringstream lines(read_bytes(fs::path(KORVANE_SOURCE_DIR) / "data" / "KORVANE.GDE"));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        bytes += "\t" + line + "\n\r";
        ++count;
    }
    EXPECT_EQ(count, 120);
    for (int i = 0; i < 10; ++i) {
        bytes += "\n\r";
    }
    return bytes;
}

// What the text-only queue writes for a printout: the job carries plain LF lines, and the
// queue gives them back in code page 437 with CR LF, its text filter having expanded the
// leading TAB to eight columns and dropped trailing blanks.
std::string queue_output(const std::string& printout) {
    std::string out;
    std::string line;
    for (char byte : printout) {
        if (byte == '\r') {
            continue;
        }
        if (byte == '\n') {
            line.erase(line.find_last_not_of(' ') + 1);
            out += line + "\r\n";
            line.clear();
        } else if (byte == '\t') {
            line += std::string(8 - line.size() % 8, ' ');
        } else {
            line += byte;
        }
    }
    return out + line;
}

void send_printout(const std::string& bytes) {
    for (char byte : bytes) {
        printer_send(static_cast<unsigned char>(byte));
    }
}

struct StatusCase {
    const char* accepting;
    const char* state;
    const char* reasons;
    int status;
};

TEST(CupsStatus, ReadyOnlyWhenAcceptingIdleAndWithoutStoppingReasons) {
    const StatusCase cases[] = {
        {"true", "3", "none", printer_ready},
        {"true", "3", nullptr, printer_ready},
        {"true", "3", "media-low-warning,cups-insecure-filter-warning", printer_ready},
        {"true", "3", "toner-low-report", printer_ready},
        {"true", "4", "none", printer_busy},
        {"true", "5", "none", printer_not_selected},
        {"true", "3", "paused", printer_not_selected},
        {"true", "5", "none,paused", printer_not_selected},
        {"true", "3", "offline-report", printer_not_selected},
        {"true", "3", "media-empty-error", printer_error},
        {"true", "3", "none,door-open-error", printer_error},
        {"true", "3", "paused-for-something-warning", printer_ready},
        {"false", "3", "none", printer_not_accepting},
        {nullptr, "3", "none", printer_not_accepting},
        {"true", nullptr, "none", printer_absent},
    };
    for (const StatusCase& c : cases) {
        EXPECT_EQ(status_from_attributes(c.accepting, c.state, c.reasons), c.status)
            << (c.accepting ? c.accepting : "-") << " " << (c.state ? c.state : "-") << " "
            << (c.reasons ? c.reasons : "-");
    }
}

TEST(CupsStatus, PrintedFormOfCodePage437Bytes) {
    const std::pair<int, std::string> cases[] = {
        {'A', "A"},
        {'\t', "\t"},
        {'\n', "\n"},
        {'\r', ""},
        {0x0C, "\x0C"},
        {0x87, "\xC3\xA7"},
        {0x82, "\xC3\xA9"},
        {0xAE, "\xC2\xAB"},
        {0xFE, "\xE2\x96\xA0"},
        {0xC9, "\xE2\x95\x94"},
    };
    for (const auto& [byte, utf8] : cases) {
        char out[4];
        const int n = printed_utf8(byte, out);
        EXPECT_EQ(std::string(out, n), utf8) << byte;
    }
}

// No print server at all: not ready, and at once rather than after a time-out.
TEST(CupsStatus, NoServerIsNotReady) {
    unsetenv("PRINTER");
    unsetenv("LPDEST");
    cupsSetServer("/nonexistent/korvane/cups.sock");
    EXPECT_EQ(printer_status(), printer_absent);
    cupsSetServer(nullptr);
}

class PrivateCups : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(cupsd_path)) {
            GTEST_SKIP() << "cupsd is not installed";
        }
        char pattern[] = "/tmp/korvane-cups-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        ASSERT_NO_FATAL_FAILURE(write_configuration());
        ASSERT_NO_FATAL_FAILURE(start_cupsd());
        ASSERT_EQ(lp("lpadmin -p test -E -v file://" + output_path().string() +
                     " -m drv:///cupsfilters.drv/textonly.ppd -o PrinterEncoding=CP437"
                     " -o NewlineCharacters=CRLF -o Pagination=False -o page-left=0"
                     " -o page-top=0 -o SendFF=False"),
                  0);
        ASSERT_EQ(lp("lpadmin -d test"), 0);
        ASSERT_EQ(printer_status(), printer_ready);
    }

    void TearDown() override {
        pane_.stop();
        if (cupsd_ > 0) {
            kill(cupsd_, SIGTERM);
            waitpid(cupsd_, nullptr, 0);
        }
        cupsSetServer(nullptr);
        unsetenv("CUPS_SERVER");
        unsetenv("CUPS_SERVERROOT");
        if (!root_.empty()) {
            std::error_code ignored;
            fs::remove_all(root_, ignored);
        }
    }

    fs::path output_path() const { return root_ / "out.txt"; }

    // Runs an lp* command against the private server; returns its exit status.
    int lp(const std::string& command) {
        int status = -1;
        const std::string output = command_output(command, &status);
        if (status != 0) {
            ADD_FAILURE() << command << ": " << output;
        }
        return status;
    }

    // Waits until the server has no job left to do.
    bool jobs_done() {
        return wait_until([] { return command_output("lpstat -o").empty(); },
                          std::chrono::seconds(20));
    }

    std::string session_screen() { return pane_.screen_text(); }
    bool screen_shows(const std::string& text) { return pane_.wait_for(text, -1, 20); }
    void press(const std::string& key) { pane_.keys(key); }

    // The program in a pane whose environment names the private server; quiet colour mode.
    void start_program() {
        ASSERT_NO_FATAL_FAILURE(pane_.start("cups", "c",
                                            "CUPS_SERVER=" + socket_path().string() +
                                                " CUPS_SERVERROOT=" + (root_ / "client").string()));
    }

  private:
    fs::path socket_path() const { return root_ / "cups.sock"; }

    void write_configuration() {
        for (const char* dir : {"etc/ppd", "spool/tmp", "run", "cache", "log", "client"}) {
            fs::create_directories(root_ / dir);
        }
        // Filters run as lp: they must reach the spool through the root folder.
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
        const group* lp_group = getgrnam("lp");
        ASSERT_NE(lp_group, nullptr);
        ASSERT_EQ(chown((root_ / "spool").c_str(), 0, lp_group->gr_gid), 0);
        fs::permissions(root_ / "spool", fs::perms::owner_all | fs::perms::group_exec);
        const std::string r = root_.string();
        write_bytes(root_ / "etc/cups-files.conf",
                    "ServerRoot " + r + "/etc\nRequestRoot " + r + "/spool\nTempDir " + r +
                        "/spool/tmp\nStateDir " + r + "/run\nCacheDir " + r + "/cache\nAccessLog " +
                        r + "/log/access_log\nErrorLog " + r + "/log/error_log\nPageLog " + r +
                        "/log/page_log\nFileDevice Yes\nSystemGroup root\n");
        const std::string location = "  Order allow,deny\n  Allow localhost\n";
        write_bytes(root_ / "etc/cupsd.conf",
                    "Listen " + socket_path().string() +
                        "\nLogLevel debug\nWebInterface No\nBrowsing No\n<Location />\n" +
                        location + "</Location>\n<Location /admin>\n" + location + "</Location>\n");
    }

    void start_cupsd() {
        const std::string conf = (root_ / "etc/cupsd.conf").string();
        const std::string files = (root_ / "etc/cups-files.conf").string();
        const std::string log = (root_ / "log/cupsd_output").string();
        cupsd_ = fork();
        ASSERT_GE(cupsd_, 0);
        if (cupsd_ == 0) {
            unsetenv("CUPS_SERVER");
            unsetenv("CUPS_SERVERROOT");
            freopen(log.c_str(), "w", stdout);
            freopen(log.c_str(), "w", stderr);
            execl(cupsd_path, "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr);
            _exit(127);
        }
        // The client side: this process through libcups, the lp* commands through the
        // environment; no client.conf or lpoptions of the system's, no default named by the
        // user's settings.
        setenv("CUPS_SERVER", socket_path().c_str(), 1);
        setenv("CUPS_SERVERROOT", (root_ / "client").c_str(), 1);
        unsetenv("PRINTER");
        unsetenv("LPDEST");
        cupsSetServer(socket_path().c_str());
        ASSERT_TRUE(wait_until(
            [] { return command_output("lpstat -r").find("is running") != std::string::npos; },
            std::chrono::seconds(10)))
            << read_bytes(log) << read_bytes(root_ / "log/error_log");
    }

    fs::path root_;
    pid_t cupsd_ = -1;
    ProgramPane pane_;
};

TEST_F(PrivateCups, ReadinessFollowsTheDefaultDestination) {
    ASSERT_EQ(lp("cupsdisable test"), 0);
    EXPECT_EQ(printer_status(), printer_not_selected);
    ASSERT_EQ(lp("cupsenable test"), 0);
    ASSERT_EQ(lp("cupsreject test"), 0);
    EXPECT_EQ(printer_status(), printer_not_accepting);
    ASSERT_EQ(lp("cupsaccept test"), 0);
    EXPECT_EQ(printer_status(), printer_ready);

    // PRINTER names another destination than the server's default.
    ASSERT_EQ(lp("lpadmin -p other -E -v file:///dev/null -m raw"), 0);
    ASSERT_EQ(lp("cupsdisable other"), 0);
    setenv("PRINTER", "other", 1);
    EXPECT_EQ(printer_status(), printer_not_selected);
    setenv("PRINTER", "nowhere", 1);
    EXPECT_EQ(printer_status(), printer_absent);
    unsetenv("PRINTER");
    EXPECT_EQ(printer_status(), printer_ready);

    ASSERT_EQ(lp("lpadmin -x test"), 0);
    EXPECT_EQ(printer_status(), printer_absent);
}

TEST_F(PrivateCups, GuidePrintoutIsOneJobAndComesOutAsSent) {
    const std::string printout = guide_printout();
    send_printout(printout);
    printer_finish();
    ASSERT_TRUE(jobs_done());
    EXPECT_EQ(read_bytes(output_path()), queue_output(printout));
    EXPECT_EQ(command_output("lpstat -W completed -o test | wc -l"), "1\n");
}

TEST_F(PrivateCups, CancelledPrintoutPrintsNothing) {
    write_bytes(output_path(), "");
    send_printout(guide_printout().substr(0, 2000));
    printer_cancel();
    ASSERT_TRUE(jobs_done());
    EXPECT_EQ(read_bytes(output_path()), "");
    // A later printout is a job of its own and prints whole.
    send_printout("\tsuite\n\r");
    printer_finish();
    ASSERT_TRUE(jobs_done());
    EXPECT_EQ(read_bytes(output_path()), "        suite\r\n");
}

// The real program: F6 opens the Guide, F10 prints it; with the queue disabled or rejecting
// jobs F10 shows the printer notice; Escape during a printout cancels its job.
TEST_F(PrivateCups, ProgramPrintsTheGuideAndReportsAPrinterNotReady) {
    ASSERT_NO_FATAL_FAILURE(start_program());
    ASSERT_TRUE(screen_shows("Appuyer sur la Barre d'Espacement")) << session_screen();
    press("Space"); // the About box at start-up
    ASSERT_TRUE(screen_shows("F6  Guide")) << session_screen();
    press("F6");
    ASSERT_TRUE(screen_shows("Page:  1 sur 10")) << session_screen();
    press("F10");
    ASSERT_TRUE(screen_shows("« Ça Sort » ...")) << session_screen();
    ASSERT_TRUE(screen_shows("Page:  1 sur 10")) << session_screen();
    ASSERT_TRUE(jobs_done());
    EXPECT_EQ(read_bytes(output_path()), queue_output(guide_printout()));

    for (const char* make_not_ready : {"cupsdisable test", "cupsreject test"}) {
        ASSERT_EQ(lp(make_not_ready), 0);
        press("F10");
        ASSERT_TRUE(screen_shows("Problème(s) !")) << make_not_ready << "\n" << session_screen();
        press("Space");
        ASSERT_TRUE(screen_shows("Page:  1 sur 10")) << session_screen();
        ASSERT_EQ(lp("cupsenable test"), 0);
        ASSERT_EQ(lp("cupsaccept test"), 0);
    }

    write_bytes(output_path(), "");
    press("F10");
    ASSERT_TRUE(screen_shows("« Ça Sort » ...")) << session_screen();
    press("Escape");
    ASSERT_TRUE(screen_shows("Page:  1 sur 10")) << session_screen();
    ASSERT_TRUE(jobs_done());
    EXPECT_EQ(read_bytes(output_path()), "");
}

// The real program prints a score sheet: a 75-question test on the pen names ended with Ins
// (full marks), then the record card's Impression.
TEST_F(PrivateCups, ProgramPrintsAScoreSheet) {
    ASSERT_NO_FATAL_FAILURE(start_program());
    ASSERT_TRUE(screen_shows("Appuyer sur la Barre d'Espacement")) << session_screen();
    press("Space");
    ASSERT_TRUE(screen_shows("F6  Guide")) << session_screen();
    press("F9");
    ASSERT_TRUE(screen_shows("Test portant sur:")) << session_screen();
    press("1");
    ASSERT_TRUE(screen_shows("Longueur du Test:")) << session_screen();
    press("1");
    ASSERT_TRUE(screen_shows("Mélange des Noms")) << session_screen();
    press("Escape"); // cuts the shuffle short
    ASSERT_TRUE(screen_shows(" est:")) << session_screen();
    press("IC");
    ASSERT_TRUE(screen_shows("F6  Guide")) << session_screen();
    press("F8");
    ASSERT_TRUE(screen_shows("KORVANE.SCR")) << session_screen();
    press("F10");
    ASSERT_TRUE(screen_shows("Impression de la Fiche")) << session_screen();
    ASSERT_TRUE(screen_shows("F6  Nom")) << session_screen();
    ASSERT_TRUE(jobs_done());

    // The sheet as the program builds it for that test, today.
    read_today();
    test_state().score = 75;
    test_state().question_count = 75;
    test_state().test_subject = 2;
    char sheet[2048];
    format_score_sheet(sheet, sizeof sheet);
    EXPECT_EQ(read_bytes(output_path()), queue_output(sheet));
}

} // namespace
