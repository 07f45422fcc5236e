// Finding a screen reader at work: among the program's ancestors, from a daemon's process
// file, the kernel's reader, the braille server's sockets, the desktop's setting, and in a
// desktop session among all processes; each on a small system laid out in a folder. And the
// desktop's setting read from databases its settings service wrote.
#include "platform/terminal/desktop_settings.h"
#include "platform/terminal/screen_reader_search.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// Ends in a slash because file names are appended to it as they are.
const std::string settings_folder = KORVANE_SOURCE_DIR "/tests/terminal/desktop_settings/";
constexpr const char* reader_key = "/org/gnome/desktop/a11y/applications/screen-reader-enabled";

// A file that cannot be opened gives no bytes rather than an error, so a test has to check for
// that itself.
std::vector<unsigned char> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

DesktopSetting setting_in(const std::vector<unsigned char>& bytes, const char* key) {
    return desktop_boolean(bytes.data(), bytes.size(), key);
}

TEST(DesktopSettings, TheScreenReaderKeyAsTheServiceWroteIt) {
    const auto on = read_bytes(settings_folder + "reader-on");
    const auto off = read_bytes(settings_folder + "reader-off");
    const auto text = read_bytes(settings_folder + "reader-text");
    // Had the file not been read, the absent answers expected of this database below would hold
    // for the wrong reason.
    ASSERT_FALSE(on.empty());
    EXPECT_EQ(setting_in(on, reader_key), DesktopSetting::on);
    EXPECT_EQ(setting_in(off, reader_key), DesktopSetting::off);
    // The database with the reader off has another key on, so the answer must come from the key
    // asked for.
    EXPECT_EQ(setting_in(off, "/org/gnome/desktop/a11y/applications/screen-keyboard-enabled"),
              DesktopSetting::on);
    // Not a boolean; a folder of the key's name; a key's parent folder; a key not there; a
    // key that only ends like one.
    EXPECT_EQ(setting_in(text, reader_key), DesktopSetting::absent);
    EXPECT_EQ(setting_in(on, "/org/gnome/desktop/a11y/applications/"), DesktopSetting::absent);
    EXPECT_EQ(setting_in(on, "/org/gnome/desktop/interface/gtk-theme"), DesktopSetting::absent);
    // Present in the other database but not in this one.
    EXPECT_EQ(setting_in(on, "/org/gnome/desktop/a11y/applications/screen-keyboard-enabled"),
              DesktopSetting::absent);
    EXPECT_EQ(setting_in(on, "applications/screen-reader-enabled"), DesktopSetting::absent);
    EXPECT_EQ(setting_in(on, "/x/org/gnome/desktop/a11y/applications/screen-reader-enabled"),
              DesktopSetting::absent);
}

// A damaged file is never read beyond its end (the sanitizers watch), and a file cut before
// its table ends holds nothing.
TEST(DesktopSettings, CutOrDamagedFiles) {
    const auto on = read_bytes(settings_folder + "reader-on");
    // Keeps the reads of bytes 20 and 21 in range.
    ASSERT_GT(on.size(), 24u);
    // The low byte comes first: 0x90 then 0x01 would give 0x190, or 400. Two bytes are enough for
    // a table that ends below 65536.
    const size_t table_end = on[20] | on[21] << 8;
    for (size_t size = 0; size < table_end; ++size) {
        // A copy of exactly this size, not a shorter length over the whole buffer: a read past the
        // cut then leaves the allocation, where a sanitizer can see it.
        const std::vector<unsigned char> cut(on.begin(), on.begin() + static_cast<long>(size));
        EXPECT_EQ(setting_in(cut, reader_key), DesktopSetting::absent) << size << " bytes";
    }
    for (size_t at = 0; at < on.size(); ++at) {
        for (const unsigned char value : {0x00, 0x01, 0x7F, 0xFF}) {
            std::vector<unsigned char> damaged = on;
            damaged[at] = value;
            // The answer is not checked, since a changed byte may or may not hide the key; what
            // counts is that the call stays inside the buffer.
            setting_in(damaged, reader_key);
        }
    }
}

struct Process {
    int pid;
    const char* name;
    int parent;
    int owner = -1; // another user's, or (-1) the test's own
};

// A system in a folder of its own: its processes, the daemon's process file, the braille
// server's folder, the kernel reader's module folder and the user's settings database.
class System {
  public:
    System() {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char folder[] = "/tmp/korvane-reader-search-XXXXXX";
        root_ = mkdtemp(folder);
        mkdir((root_ + "/proc").c_str(), 0755);
        mkdir((root_ + "/BrlAPI").c_str(), 0755);
    }
    ~System() { std::system(("rm -rf '" + root_ + "'").c_str()); }

    // False where the process cannot be given to its owner (only root can).
    bool add(const Process& process) {
        const std::string folder = root_ + "/proc/" + std::to_string(process.pid);
        mkdir(folder.c_str(), 0755);
        // Done before the files are written, so a failure leaves the folder without comm and stat.
        // Only the folder changes owner; its files stay the test's own.
        if (process.owner >= 0 && chown(folder.c_str(), process.owner, process.owner) != 0) {
            return false;
        }
        std::ofstream(folder + "/comm") << process.name << "\n";
        // Laid out like Linux's stat: number, name in parentheses, state, parent. The name may
        // itself hold blanks and parentheses, as in 160 (tmux: server) S 150, so the fields after
        // it can only be counted from the last closing parenthesis.
        std::ofstream(folder + "/stat")
            << process.pid << " (" << process.name << ") S " << process.parent << " 1 1 0 -1\n";
        return true;
    }
    // A folder in the name must exist already, since ofstream creates none; the constructor makes
    // BrlAPI.
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(root_ + "/" + name, std::ios::binary) << bytes;
    }
    void make_folder(const std::string& name) { mkdir((root_ + "/" + name).c_str(), 0755); }
    // bind creates the socket's file and closing the descriptor does not remove it, so the search
    // still meets a file of socket type in the folder.
    void listen(const std::string& name) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const std::string path = root_ + "/" + name;
        // Copying one byte less than the array holds keeps a final zero from the zeroed address.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        // A failed ASSERT returns from this helper only; the case then still runs its own check.
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
        close(fd);
    }

    // What a case did not lay out is simply missing: the process file, the module folder and, with
    // null settings, the database, as no case creates a file called none. The strings are named
    // variables so that their c_str() pointers last through the call.
    bool found(int own_pid, const char* settings, bool desktop_session) const {
        const std::string processes = root_ + "/proc";
        const std::string pid_file = root_ + "/fenrir.pid";
        const std::string sockets = root_ + "/BrlAPI";
        const std::string module = root_ + "/speakup";
        const std::string settings_path = settings ? settings_folder + settings : root_ + "/none";
        const ReaderPlaces places = {processes.c_str(), pid_file.c_str(),      sockets.c_str(),
                                     module.c_str(),    settings_path.c_str(), desktop_session};
        return screen_reader_found(places, own_pid);
    }

  private:
    std::string root_;
};

struct SearchCase {
    const char* what;
    std::vector<Process> processes; // besides init (1), a shell (100) and the program (200)
    // Decides the ancestors: 170 in the multiplexer case gives the chain 170, 160, 150, 100, 1.
    int program_parent;
    // Null when the processes are all that a case needs; a lambda without captures converts to
    // this pointer.
    void (*lay_out)(System&);
    const char* settings; // a database of desktop_settings/, or none
    bool desktop_session;
    bool found;
};

TEST(ScreenReaderSearch, WhereAReaderShows) {
    // In the multiplexer case fenrir is reached from 200 through 170 and 160. The names (orca) and
    // fenrir-like stand on such a chain too but must not match, as the whole name counts. In the
    // last three cases orca hangs from init, outside the program's ancestors, so it can only be
    // met by looking through all processes.
    const SearchCase cases[] = {
        {"no reader anywhere", {}, 100, nullptr, nullptr, true, false},
        {"the program run in a console reader's own terminal",
         {{150, "fenrir", 100}},
         150,
         nullptr,
         nullptr,
         false,
         true},
        {"further up, past a multiplexer whose name has a blank",
         {{150, "fenrir", 100}, {160, "tmux: server", 150}, {170, "bash", 160}},
         170,
         nullptr,
         nullptr,
         false,
         true},
        {"an ancestor whose name only holds a reader's",
         {{150, "fenrir-like", 100}, {160, "(orca)", 150}},
         160,
         nullptr,
         nullptr,
         false,
         false},
        {"the console reader's daemon, alive",
         {{90, "fenrir-daemon", 1}},
         100,
         [](System& s) { s.write("fenrir.pid", "90\n"); },
         nullptr,
         false,
         true},
        {"its process file left by a daemon long gone",
         {{90, "sshd", 1}},
         100,
         [](System& s) { s.write("fenrir.pid", "90\n"); },
         nullptr,
         false,
         false},
        {"a process file that names no process",
         {},
         100,
         [](System& s) { s.write("fenrir.pid", "none"); },
         nullptr,
         false,
         false},
        {"the kernel's reader loaded",
         {},
         100,
         [](System& s) { s.make_folder("speakup"); },
         nullptr,
         false,
         true},
        {"a braille server listening",
         {},
         100,
         [](System& s) { s.listen("BrlAPI/0"); },
         nullptr,
         false,
         true},
        {"a plain file where its sockets go",
         {},
         100,
         [](System& s) { s.write("BrlAPI/0.lock", "1"); },
         nullptr,
         false,
         false},
        {"the desktop's screen reader setting on", {}, 100, nullptr, "reader-on", false, true},
        {"the setting off", {}, 100, nullptr, "reader-off", true, false},
        {"a desktop reader started by hand, in a desktop session",
         {{300, "orca", 1}},
         100,
         nullptr,
         nullptr,
         true,
         true},
        {"the same process seen from a console, which it cannot read",
         {{300, "orca", 1}},
         100,
         nullptr,
         nullptr,
         false,
         false},
        {"another user's desktop reader",
         {{300, "orca", 1, 65534}},
         100,
         nullptr,
         nullptr,
         true,
         false},
    };
    for (const SearchCase& c : cases) {
        // A new folder for each case, so that nothing laid out for one is seen by the next.
        System system;
        system.add({1, "systemd", 0});
        system.add({100, "bash", 1});
        bool laid_out = true;
        for (const Process& process : c.processes) {
            // add stands before && so that it still runs after an earlier process has failed.
            laid_out = system.add(process) && laid_out;
        }
        // Only a case that names an owner can get here; it is passed over and does not fail the
        // test.
        if (!laid_out) {
            std::printf("skipped, not run as root: %s\n", c.what);
            continue;
        }
        system.add({200, "korvane", c.program_parent});
        if (c.lay_out != nullptr) {
            c.lay_out(system);
        }
        EXPECT_EQ(system.found(200, c.settings, c.desktop_session), c.found) << c.what;
    }
}

} // namespace
