// The text-mode byte rules of the files service.
#include "platform/files.h"
#include "platform/files_system.h"
#include "support/held_lock.h"
#include "support/scenario.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

class Files : public Scenario {
  protected:
    std::string read_back(const std::string& name) {
        std::string bytes;
        const int handle = file_open(name.c_str(), "r");
        EXPECT_GE(handle, 0);
        for (int byte = file_read_byte(handle); byte >= 0; byte = file_read_byte(handle)) {
            bytes += static_cast<char>(byte);
        }
        EXPECT_EQ(file_close(handle), 0);
        return bytes;
    }
};

TEST_F(Files, ReadingDropsCarriageReturnsAndStopsAtCtrlZ) {
    write_file("IN.TXT", std::string("a\r\nb\rc\x1A"
                                     "after",
                                     11));
    EXPECT_EQ(read_back("IN.TXT"), "a\nbc");
}

// Blocks of any size give the bytes that byte reads give: carriage returns dropped also where
// they end a read of the disk, the end at Ctrl-Z, and a read error after the bytes before it.
TEST_F(Files, BlockReadsGiveWhatByteReadsGive) {
    std::string text;
    for (int i = 0; text.size() < 40000; ++i) {
        text += "line " + std::to_string(i) + "\r\n";
    }
    text[16383] = '\r';
    text[16384] = '\r';
    text += "\x1A"
            "after";
    write_file("IN.TXT", text);
    std::string expected;
    for (char byte : text.substr(0, text.find('\x1A'))) {
        if (byte != '\r') {
            expected += byte;
        }
    }
    struct Case {
        int capacity;
        long long fail_after; // bytes read from the disk before reads fail; -1: never
    };
    const Case cases[] = {{1, -1}, {7, -1}, {4096, -1}, {50000, -1}, {4096, 20000}, {7, 16384}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        SCOPED_TRACE(c.fail_after);
        std::string by_bytes;
        int last_byte = 0;
        scripted_fail_file_reads(c.fail_after, EIO);
        int handle = file_open("IN.TXT", "r");
        ASSERT_GE(handle, 0);
        for (last_byte = file_read_byte(handle); last_byte >= 0;
             last_byte = file_read_byte(handle)) {
            by_bytes += static_cast<char>(last_byte);
        }
        file_close(handle);

        std::string by_blocks;
        scripted_fail_file_reads(c.fail_after, EIO);
        handle = file_open("IN.TXT", "r");
        ASSERT_GE(handle, 0);
        std::string block(static_cast<std::size_t>(c.capacity), 0);
        auto* into = reinterpret_cast<unsigned char*>(block.data());
        int got = 0;
        for (got = file_read_bytes(handle, into, c.capacity); got > 0;
             got = file_read_bytes(handle, into, c.capacity)) {
            ASSERT_LE(got, c.capacity);
            by_blocks.append(block, 0, static_cast<std::size_t>(got));
        }
        EXPECT_EQ(got, last_byte == file_read_error ? file_read_error : 0);
        EXPECT_EQ(file_read_bytes(handle, into, c.capacity), got) << "and from then on";
        file_close(handle);
        EXPECT_EQ(by_blocks, by_bytes);
        if (c.fail_after < 0) {
            EXPECT_EQ(by_bytes, expected);
        } else {
            EXPECT_EQ(last_byte, file_read_error);
            EXPECT_LT(by_bytes.size(), expected.size());
        }
    }
}

TEST_F(Files, WritingTurnsLineFeedsIntoPairs) {
    const int handle = file_open("OUT.TXT", "w");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(file_write_bytes(handle, "x\n\ry\x80\xFF", 6), 0);
    EXPECT_EQ(file_close(handle), 0);
    EXPECT_EQ(read_file("OUT.TXT"), "x\r\n\ry\x80\xFF");
}

TEST_F(Files, NamesAreCodePage437) {
    const int handle = file_open("\x82t\x82.TXT", "w");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(file_close(handle), 0);
    EXPECT_TRUE(file_exists("\xC3\xA9t\xC3\xA9.TXT")) << "é is stored as UTF-8";
}

TEST_F(Files, MissingFilesAndFailures) {
    EXPECT_EQ(file_open("ABSENT.TXT", "r"), -1);
    EXPECT_EQ(file_open("", "w"), -1);
    for (const char* mode : {"r", "w", "a"}) {
        EXPECT_EQ(file_open("/dev/full", mode), -1) << mode << ": a device is not a file";
    }
    scripted_fail_file_writes(2, ENOSPC);
    const int handle = file_open("OUT.TXT", "a");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(file_write_bytes(handle, "data", 4), 0) << "held in the buffer";
    EXPECT_EQ(file_close(handle), -1) << "a failed write is reported at the close";
}

// The names in the working folder besides the data and program files.
std::set<std::string> names_in(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    for (const char* known : {"KORVANE.GDE", "KORVANE.AID", "KORVANE.LCN", "korvane"}) {
        names.erase(known);
    }
    return names;
}

TEST_F(Files, WritingReplacesTheFileInOneStep) {
    write_file("OLD", "old");
    const int handle = file_open("OLD", "w");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(file_write_bytes(handle, "new\n", 4), 0);
    const std::set<std::string> while_open = names_in(folder());
    EXPECT_EQ(read_file("OLD"), "old") << "untouched until the close";
    EXPECT_EQ(file_close(handle), 0);
    EXPECT_EQ(read_file("OLD"), "new\r\n");
    EXPECT_EQ(names_in(folder()), std::set<std::string>{"OLD"});
    ASSERT_EQ(while_open.size(), 2u) << "a temporary file beside it while open";
    EXPECT_EQ(while_open.begin()->rfind("OLD", 0), 0u);
}

TEST_F(Files, FailedReplacementKeepsTheOldFile) {
    struct Case {
        const char* before; // nullptr: no file
        long long after_bytes;
    };
    for (const Case& c : {Case{"old", 0}, Case{"old", 2}, Case{nullptr, 2}}) {
        scripted_reset();
        std::remove(path("OLD").c_str());
        if (c.before != nullptr) {
            write_file("OLD", c.before);
        }
        scripted_fail_file_writes(c.after_bytes, ENOSPC);
        const int handle = file_open("OLD", "w");
        ASSERT_GE(handle, 0);
        file_write_bytes(handle, "new text", 8);
        EXPECT_EQ(file_close(handle), -1);
        if (c.before != nullptr) {
            EXPECT_EQ(read_file("OLD"), c.before);
            EXPECT_EQ(names_in(folder()), std::set<std::string>{"OLD"});
        } else {
            EXPECT_TRUE(names_in(folder()).empty()) << "nothing left behind";
        }
    }
}

// What a close asks to be made lasting (the page keeps it in the browser's storage): the file
// the bytes are for, and whether they were appended after its earlier bytes or make it whole.
// A sync that fails undoes the write as a failed write does.
TEST_F(Files, TheSyncIsToldWhatWasWrittenAndMayFail) {
    struct Told {
        std::string path;
        bool appended;
        long long kept;
    };
    static Told told;
    static int answer;
    files_use_sync([](int, const char* path, bool appended, long long kept) {
        told = {path, appended, kept};
        return answer;
    });
    struct Case {
        const char* mode;
        const char* before; // nullptr: no file
        int answer;
        const char* after; // nullptr: no file
        Told expected;
    };
    const Case cases[] = {
        {"a", "old\r\n", 0, "old\r\nnew\r\n", {"SHEET", true, 5}},
        {"a", nullptr, 0, "new\r\n", {"SHEET", true, 0}},
        {"w", "old", 0, "new\r\n", {"SHEET", false, 0}},
        {"a", "old\r\n", -1, "old\r\n", {"SHEET", true, 5}},
        {"a", nullptr, -1, nullptr, {"SHEET", true, 0}},
        {"w", "old", -1, "old", {"SHEET", false, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.before ? " over a file" : " new") +
                     (c.answer ? ", failing" : ""));
        std::remove(path("SHEET").c_str());
        if (c.before != nullptr) {
            write_file("SHEET", c.before);
        }
        told = {};
        answer = c.answer;
        const int handle = file_open("SHEET", c.mode);
        ASSERT_GE(handle, 0);
        EXPECT_EQ(file_write_bytes(handle, "new\n", 4), 0);
        EXPECT_EQ(file_close(handle), c.answer);
        EXPECT_EQ(told.path, c.expected.path);
        EXPECT_EQ(told.appended, c.expected.appended);
        EXPECT_EQ(told.kept, c.expected.kept);
        if (c.after != nullptr) {
            EXPECT_EQ(read_file("SHEET"), c.after);
        } else {
            EXPECT_FALSE(file_exists("SHEET"));
        }
        EXPECT_EQ(names_in(folder()).size(), c.after != nullptr ? 1u : 0u) << "nothing left behind";
    }
}

TEST_F(Files, WritesUnderWayAreUndoneForAFatalSignal) {
    write_file("OLD", "old");
    write_file("LOG", "earlier");
    const int replacing = file_open("OLD", "w");
    const int appending = file_open("LOG", "a");
    const int created = file_open("NEW", "a");
    ASSERT_GE(replacing, 0);
    ASSERT_GE(appending, 0);
    ASSERT_GE(created, 0);
    // More than a buffer, so that part of each text is already in the files.
    const std::string text(40000, 'x');
    file_write_bytes(replacing, text.data(), static_cast<int>(text.size()));
    file_write_bytes(appending, text.data(), static_cast<int>(text.size()));
    file_write_bytes(created, text.data(), static_cast<int>(text.size()));
    files_undo_unfinished();
    EXPECT_EQ(read_file("OLD"), "old");
    EXPECT_EQ(read_file("LOG"), "earlier");
    EXPECT_EQ(names_in(folder()), (std::set<std::string>{"LOG", "OLD"}));
    for (const int handle : {replacing, appending, created}) {
        file_close(handle);
    }
}

// One byte from a pipe; 0 when none came.
char receive(int fd) {
    char byte = 0;
    return read(fd, &byte, 1) == 1 ? byte : 0;
}

void send(int fd, char byte) {
    if (write(fd, &byte, 1) != 1) {
        _exit(80);
    }
}

// Two programs appending to one file, in two processes: the second waits for the first's
// close, and the first, if its text fails, takes back only its own bytes (or the file it
// made), never what the second then writes.
TEST_F(Files, ProgramsAppendingToOneFileTakeTurns) {
    struct Case {
        bool existed;
        bool first_fails;
        const char* after;
    };
    const Case cases[] = {
        {true, false, "earlierfirstsecond"},
        {true, true, "earliersecond"},
        {false, false, "firstsecond"},
        {false, true, "second"},
    };
    for (const Case& c : cases) {
        scripted_reset();
        std::remove(path("SHARED").c_str());
        if (c.existed) {
            write_file("SHARED", "earlier");
        }
        const int first = file_open("SHARED", "a");
        ASSERT_GE(first, 0);
        EXPECT_EQ(file_take_turn(first), file_turn_taken);
        ASSERT_EQ(file_write_bytes(first, "first", 5), 0);
        int to_second[2];
        int to_first[2];
        ASSERT_EQ(pipe(to_second), 0);
        ASSERT_EQ(pipe(to_first), 0);
        const pid_t second = fork();
        if (second == 0) {
            const int handle = file_open("SHARED", "a");
            send(to_first[1], handle < 0                                 ? 'x'
                              : file_take_turn(handle) == file_turn_busy ? 'w'
                                                                         : 'n');
            if (receive(to_second[0]) != 'c' || file_take_turn(handle) != file_turn_taken ||
                file_write_bytes(handle, "second", 6) != 0 || file_close(handle) != 0) {
                _exit(1);
            }
            _exit(0);
        }
        EXPECT_EQ(receive(to_first[0]), 'w') << "the second waits while the first writes";
        if (c.first_fails) {
            scripted_fail_file_writes(0, ENOSPC);
        }
        EXPECT_EQ(file_close(first), c.first_fails ? -1 : 0);
        scripted_fail_file_writes(-1, 0);
        send(to_second[1], 'c');
        int status = -1;
        ASSERT_EQ(waitpid(second, &status, 0), second);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_EQ(read_file("SHARED"), c.after) << c.existed << c.first_fails;
        for (int fd : {to_second[0], to_second[1], to_first[0], to_first[1]}) {
            close(fd);
        }
    }
}

// Where locks do not reach across machines (an NFS mount without them, sshfs mounted twice),
// another program may append while this one's text fails: the file is cut back only when
// what follows its start is this program's text alone; else nothing of it is taken, the
// failure still told.
TEST_F(Files, FailedAppendTakesBackOnlyWhatIsItsOwnAlone) {
    struct Case {
        bool existed;
        bool other_appends; // without a lock, while this program writes
        bool signal;        // undone for a fatal signal rather than at the close
    };
    const std::string before = "earlier";
    const std::string ours_on_disk(32768, 'x'); // two buffers of the text; the rest never went
    for (const Case& c :
         {Case{true, false, false}, Case{true, true, false}, Case{false, false, false},
          Case{false, true, false}, Case{true, true, true}, Case{false, true, true}}) {
        const std::string label = std::string(c.existed ? "existing" : "new") +
                                  (c.other_appends ? ", another appends" : ", alone") +
                                  (c.signal ? ", signal" : ", close");
        scripted_reset();
        std::remove(path("SHARED").c_str());
        if (c.existed) {
            write_file("SHARED", before);
        }
        const int handle = file_open("SHARED", "a");
        ASSERT_GE(handle, 0) << label;
        ASSERT_EQ(file_take_turn(handle), file_turn_taken) << label;
        const std::string text(40000, 'x');
        ASSERT_EQ(file_write_bytes(handle, text.data(), static_cast<int>(text.size())), 0);
        if (c.other_appends) {
            const int other = open(path("SHARED").c_str(), O_WRONLY | O_APPEND);
            ASSERT_GE(other, 0) << label;
            ASSERT_EQ(write(other, "other", 5), 5) << label;
            close(other);
        }
        scripted_fail_file_writes(0, ENOSPC);
        if (c.signal) {
            files_undo_unfinished();
        }
        EXPECT_EQ(file_close(handle), -1) << label << ": the failure is told";
        const std::string kept = (c.existed ? before : "") + ours_on_disk + "other";
        if (c.other_appends) {
            EXPECT_TRUE(read_file("SHARED") == kept) << label << ": the other's bytes stay";
        } else if (c.existed) {
            EXPECT_EQ(read_file("SHARED"), before) << label;
        } else {
            EXPECT_FALSE(file_exists("SHARED")) << label;
        }
    }
}

// Files made in a folder that its group may write to are the group's to write too, whatever
// the umask; elsewhere the umask holds. A file replaced keeps its own mode.
TEST_F(Files, FilesMadeInAGroupFolderAreTheGroupsToWrite) {
    struct Case {
        mode_t folder;
        const char* mode;
        mode_t umask_bits;
        mode_t before; // 0: no file
        mode_t after;
    };
    const Case cases[] = {
        {02770, "a", 022, 0, 0664},    {02770, "w", 022, 0, 0664},    {0770, "a", 077, 0, 0660},
        {0775, "w", 002, 0, 0664},     {0755, "a", 022, 0, 0644},     {0755, "w", 022, 0, 0644},
        {0700, "w", 077, 0, 0600},     {02770, "w", 022, 0640, 0640}, {0755, "w", 022, 0606, 0606},
        {02770, "a", 022, 0640, 0640},
    };
    std::filesystem::create_directory(path("class"));
    for (const Case& c : cases) {
        std::ostringstream told;
        told << c.mode << std::oct << " in a folder of mode " << c.folder << ", umask "
             << c.umask_bits << ", before " << c.before;
        const std::string label = told.str();
        std::remove(path("class/SHEET").c_str());
        ASSERT_EQ(chmod(path("class").c_str(), c.folder), 0);
        if (c.before != 0) {
            write_file("class/SHEET", "earlier");
            ASSERT_EQ(chmod(path("class/SHEET").c_str(), c.before), 0);
        }
        const mode_t old_mask = umask(c.umask_bits);
        const int handle = file_open("class/SHEET", c.mode);
        umask(old_mask);
        ASSERT_GE(handle, 0) << label;
        EXPECT_EQ(file_write_bytes(handle, "x", 1), 0) << label;
        EXPECT_EQ(file_close(handle), 0) << label;
        struct stat made {};
        ASSERT_EQ(stat(path("class/SHEET").c_str(), &made), 0) << label;
        EXPECT_EQ(made.st_mode & 07777, c.after) << label;
    }

    // A folder of another group than the user's own, not setgid: the file is given its group.
    if (geteuid() == 0) {
        std::remove(path("class/SHEET").c_str());
        ASSERT_EQ(chown(path("class").c_str(), 0, 65534), 0);
        ASSERT_EQ(chmod(path("class").c_str(), 0770), 0);
        const int handle = file_open("class/SHEET", "a");
        ASSERT_GE(handle, 0);
        EXPECT_EQ(file_close(handle), 0);
        struct stat made {};
        ASSERT_EQ(stat(path("class/SHEET").c_str(), &made), 0);
        EXPECT_EQ(made.st_gid, 65534u);
        EXPECT_EQ(made.st_mode & 0060, 0060u);
    }
}

// In a folder that others may write to, a link is followed only when it is this user's or the
// folder owner's: a pupil's link in a class folder must not lead a teacher's save or exit to
// a file of the teacher's elsewhere.
TEST_F(Files, LinksOfOthersInASharedFolderAreNotFollowed) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs the superuser, to give links to other users";
    }
    constexpr uid_t folder_owner = 65534;
    constexpr uid_t pupil = 54321;
    struct Case {
        mode_t folder;
        uid_t link_owner;
        bool followed;
    };
    const Case cases[] = {
        {02770, 0, true},      {02770, pupil, false}, {02770, folder_owner, true},
        {01777, pupil, false}, {0755, pupil, true},
    };
    std::filesystem::create_directory(path("class"));
    ASSERT_EQ(chown(path("class").c_str(), folder_owner, 0), 0);
    for (const Case& c : cases) {
        for (const char* mode : {"a", "w"}) {
            std::ostringstream told;
            told << mode << std::oct << " in a folder of mode " << c.folder << std::dec
                 << ", a link of " << c.link_owner;
            const std::string label = told.str();
            ASSERT_EQ(chmod(path("class").c_str(), c.folder), 0);
            write_file("VICTIM", "precious");
            std::remove(path("class/SHEET").c_str());
            std::filesystem::create_symlink(path("VICTIM"), path("class/SHEET"));
            ASSERT_EQ(lchown(path("class/SHEET").c_str(), c.link_owner, 0), 0);
            const int handle = file_open("class/SHEET", mode);
            if (!c.followed) {
                EXPECT_EQ(handle, -1) << label;
                if (handle >= 0) {
                    file_close(handle);
                }
                EXPECT_EQ(read_file("VICTIM"), "precious") << label;
                EXPECT_TRUE(std::filesystem::is_symlink(path("class/SHEET"))) << label;
                continue;
            }
            ASSERT_GE(handle, 0) << label;
            EXPECT_EQ(file_write_bytes(handle, "new", 3), 0) << label;
            EXPECT_EQ(file_close(handle), 0) << label;
            EXPECT_EQ(read_file("VICTIM"), mode[0] == 'a' ? "preciousnew" : "new") << label;
        }
    }
    EXPECT_EQ(names_in(path("class")), std::set<std::string>{"SHEET"}) << "nothing left beside";
}

// What replacements left behind when their program was killed goes; a temporary file that a
// running program is writing stays, and so does what only looks like one.
TEST_F(Files, LeftoversGoButNotWhatARunningProgramWrites) {
    write_file("CONF", "old");
    for (const char* name : {"CONF.Ab1Cd2", "CONF.Zz9Zz9", "CONF.bak", "CONF.Ab1Cd2e",
                             "CONF.A-1Cd_", "CONX.Ab1Cd2", "OTHER"}) {
        write_file(name, "x");
    }
    std::filesystem::create_directory(path("CONF.Folder"));
    std::filesystem::create_symlink("OTHER", path("CONF.Linked"));
    const int writing = file_open("CONF", "w");
    ASSERT_GE(writing, 0);
    ASSERT_EQ(file_write_bytes(writing, "new", 3), 0);
    std::set<std::string> temporary = names_in(folder());
    // Another program starting up meanwhile.
    const pid_t other = fork();
    if (other == 0) {
        file_remove_leftovers("CONF");
        _exit(0);
    }
    int status = -1;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    const std::set<std::string> kept = {"CONF",        "CONF.bak", "CONF.Ab1Cd2e", "CONF.A-1Cd_",
                                        "CONX.Ab1Cd2", "OTHER",    "CONF.Folder",  "CONF.Linked"};
    for (const std::string& name : kept) {
        temporary.erase(name);
    }
    temporary.erase("CONF.Ab1Cd2");
    temporary.erase("CONF.Zz9Zz9");
    ASSERT_EQ(temporary.size(), 1u) << "the file being written";
    std::set<std::string> expected = kept;
    expected.insert(*temporary.begin());
    EXPECT_EQ(names_in(folder()), expected);
    EXPECT_EQ(file_close(writing), 0);
    EXPECT_EQ(read_file("CONF"), "new");
    expected.erase(*temporary.begin());
    EXPECT_EQ(names_in(folder()), expected);
    EXPECT_EQ(read_file("OTHER"), "x");
}

// Only what this program's replacements leave goes: a name of their own making (a capital, a
// small letter and a digit, twice), a file of this user's that no program holds by any lock.
TEST_F(Files, LeftoversGoOnlyWhenTheyAreThisProgramsAndNobodyHoldsThem) {
    struct Case {
        const char* name;
        bool lock;
        LockKind kind;
        bool removed;
    };
    const Case cases[] = {
        {"CONF.Ab1Cd2", false, LockKind::fcntl_write, true},
        {"CONF.Zz0Aa9", false, LockKind::fcntl_write, true},
        // What a person names a copy, in six letters or digits.
        {"CONF.backup", false, LockKind::fcntl_write, false},
        {"CONF.BACKUP", false, LockKind::fcntl_write, false},
        {"CONF.Backup", false, LockKind::fcntl_write, false},
        {"CONF.copie1", false, LockKind::fcntl_write, false},
        {"CONF.240915", false, LockKind::fcntl_write, false},
        {"CONF.a1B2c3", false, LockKind::fcntl_write, false},
        // Held by another program, however it locks.
        {"CONF.Wr1Te2", true, LockKind::fcntl_write, false},
        {"CONF.Rd1Sh2", true, LockKind::fcntl_read, false},
        {"CONF.Fl1Ex2", true, LockKind::flock_exclusive, false},
        {"CONF.Fl1Sh2", true, LockKind::flock_shared, false},
    };
    std::vector<std::unique_ptr<HeldByAnotherProgram>> holders;
    for (const Case& c : cases) {
        write_file(c.name, "NC");
        if (c.lock) {
            holders.push_back(std::make_unique<HeldByAnotherProgram>(path(c.name), c.kind));
            ASSERT_TRUE(holders.back()->holding()) << c.name;
        }
    }
    file_remove_leftovers("CONF");
    for (const Case& c : cases) {
        EXPECT_EQ(file_exists(c.name), !c.removed) << c.name;
    }
    holders.clear();
    file_remove_leftovers("CONF");
    for (const Case& c : cases) {
        EXPECT_EQ(file_exists(c.name), !c.removed && !c.lock) << c.name << ", once let go";
    }
}

// A replacement killed before its close leaves its temporary file, under a name that the next
// start knows for its own.
TEST_F(Files, WhatAKilledReplacementLeavesGoesAtTheNextStart) {
    write_file("CONF", "old");
    for (int run = 0; run < 20; ++run) {
        const pid_t killed = fork();
        if (killed == 0) {
            const int handle = file_open("CONF", "w");
            _exit(handle >= 0 && file_write_bytes(handle, "new", 3) == 0 ? 0 : 1);
        }
        int status = -1;
        ASSERT_EQ(waitpid(killed, &status, 0), killed);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(names_in(folder()).size(), 21u) << "twenty leftovers beside the file";
    file_remove_leftovers("CONF");
    EXPECT_EQ(names_in(folder()), std::set<std::string>{"CONF"});
    EXPECT_EQ(read_file("CONF"), "old");
}

// The superuser in a class's shared folder (sticky, as /tmp is) removes its own leftovers
// only, never a pupil's, though it could.
TEST_F(Files, LeftoversOfOtherUsersStayForTheSuperuser) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs the superuser, to give a file to another user";
    }
    ASSERT_EQ(chmod(folder().c_str(), 01777), 0);
    write_file("KORVANE.CFG.Ab1Cd2", "N");
    write_file("KORVANE.CFG.Pu1Pl2", "N");
    ASSERT_EQ(chown(path("KORVANE.CFG.Pu1Pl2").c_str(), 65534, 65534), 0);
    file_remove_leftovers("KORVANE.CFG");
    EXPECT_FALSE(file_exists("KORVANE.CFG.Ab1Cd2")) << "the superuser's own";
    EXPECT_TRUE(file_exists("KORVANE.CFG.Pu1Pl2")) << "another user's";
}

} // namespace
