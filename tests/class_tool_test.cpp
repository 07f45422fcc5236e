// The teacher's tool, korvane-classe: its command line, and preparer on real folders (a new
// one, one that a class has used, refusals that change nothing, a stop midway).
#include "platform/scripted/scripted.h"
#include "shell/class_tool.h"
#include "shell/program_state.h"
#include "support/scenario.h"
#include "ui/class_settings.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs class_tool_main inside the test process on folders made under /tmp, then checks its exit
// status, its two outputs and what it left on disk. SetUp builds a small installation in a fresh
// folder and makes that the current one, so relative names such as "4b" fall inside it and
// TearDown can remove everything at once. Console text, error text and scripted failures are held
// by the scripted backend, so a test that runs the tool again calls scripted_reset first and then
// names the program file anew. Expected text is written in UTF-8 and passed through cp437 before
// it is looked for in the output.
const char* const data_names[] = {"KORVANE.GDE", "KORVANE.AID", "KORVANE.LCN"};

// Global because gather_template is handed over as a plain function and has no other place to
// collect the pieces.
std::string template_text;

void gather_template(const char* utf8) {
    template_text += utf8;
}

// The commented KORVANE.INI the tool must write, as the settings' room gives it.
std::string settings_template() {
    template_text.clear();
    write_class_settings_template(gather_template);
    return template_text;
}

// A group with no entry in the group database is given by its number as text, so the tests still
// have something to pass to --groupe.
std::string group_name(gid_t id) {
    const group* found = getgrgid(id);
    return found != nullptr ? found->gr_name : std::to_string(id);
}

// Owns one temporary tree per test. The current folder belongs to the whole process, so it is
// saved and put back around each test.
class ClassTool : public ::testing::Test {
  protected:
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
        // X's.
        char pattern[] = "/tmp/korvane-classe-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base_ = pattern;
        // The installation the tool finds its data in: bin/ beside share/korvane/.
        fs::create_directories(base_ + "/install/bin");
        fs::create_directories(installed_data());
        for (const char* name : data_names) {
            fs::copy_file(fs::path(KORVANE_SOURCE_DIR) / "data" / name,
                          fs::path(installed_data()) / name);
        }
        // Left empty because it is never executed: only its path matters, as the place from which
        // ../share/korvane is found.
        write(base_ + "/install/bin/korvane-classe", "");
        previous_folder_ = fs::current_path();
        fs::current_path(base_);
        scripted_reset();
        reset_program_state();
        // Comes after scripted_reset, the order that the tests keep each time they start over.
        scripted_set_program_file(base_ + "/install/bin/korvane-classe");
        own_group_ = group_name(getegid());
    }
    void TearDown() override {
        // Leaves the folder before deleting it, so that the process is not left standing in one
        // that is gone.
        fs::current_path(previous_folder_);
        std::error_code ignored;
        // The form with an error code does not throw when something cannot be deleted, so clearing
        // up does not fail the test.
        fs::remove_all(base_, ignored);
    }

    // Puts the program's name first, as argv[0], and returns the exit status.
    static int run(const std::vector<std::string>& arguments) {
        std::vector<std::string> all = {"korvane-classe"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return scripted_run_main(class_tool_main, all);
    }
    // Names the user's own group, which an ordinary user may give to a folder, so these runs need
    // no special rights.
    int prepare(const std::string& folder) {
        return run({"preparer", folder, "--groupe", own_group_});
    }

    std::string installed_data() const { return base_ + "/install/share/korvane"; }
    // A file that cannot be opened reads as an empty string, with no failure reported here.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    static void write(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static struct stat status_of(const std::string& path) {
        struct stat status {};
        // Does not follow links, so a link is described itself and not the file it points to.
        lstat(path.c_str(), &status);
        return status;
    }
    // Drops the file type and keeps the permissions with the setuid, setgid and sticky bits:
    // 0100644 becomes 0644.
    static unsigned mode_of(const std::string& path) { return status_of(path).st_mode & 07777; }
    // The names in a folder, "." and ".." aside, in order.
    static std::vector<std::string> names_in(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        // The iterator promises no order, and the tests compare whole lists. Hidden names are
        // listed too, which is how a leftover temporary file would show.
        std::sort(names.begin(), names.end());
        return names;
    }
    // The folder holds the installed data files, byte for byte, and the commented settings.
    void expect_class_folder(const std::string& folder) const {
        for (const char* name : data_names) {
            EXPECT_EQ(read(folder + "/" + name), read(installed_data() + "/" + name)) << name;
            EXPECT_EQ(mode_of(folder + "/" + name), 0644u) << name;
            EXPECT_EQ(status_of(folder + "/" + name).st_gid, getegid()) << name;
        }
        EXPECT_EQ(read(folder + "/KORVANE.INI"), settings_template());
        const struct stat status = status_of(folder);
        EXPECT_EQ(status.st_gid, getegid());
        // 03770 is the sticky bit (01000), setgid (02000) and full rights for owner and group.
        // Setgid gives new files the folder's group; sticky keeps members from deleting each
        // other's files. Rights for others are masked out and not checked, so 03775 passes as
        // well.
        EXPECT_EQ(status.st_mode & 03770, 03770u) << std::oct << (status.st_mode & 07777);
    }

    std::string base_;
    std::string previous_folder_;
    // The name of the process's effective group, or its number if it has no name.
    std::string own_group_;
};

struct CommandLineCase {
    std::vector<std::string> arguments;
    int status;
    const char* output; // UTF-8, found on the ordinary output
    const char* errors; // UTF-8, found on the error output
};

TEST_F(ClassTool, CommandLine) {
    // Misuse of the command line gives status 2. The two spellings "--groupe a" and "--groupe=b"
    // count as the same option, so giving both is refused as a repeat. A --help after the folder's
    // name still wins over the work.
    const CommandLineCase cases[] = {
        {{}, 2, "", "Usage : korvane-classe SOUS-COMMANDE"},
        {{"--help"}, 0, "  preparer DOSSIER [--groupe GROUPE]\n      fait (ou répare)", ""},
        {{"--version"}, 0, "korvane-classe " KORVANE_TEST_VERSION "\n", ""},
        {{"lecon"}, 2, "", "sous-commande « lecon » inconnue ; les sous-commandes : preparer."},
        {{"--tout"}, 2, "", "option « --tout » inconnue"},
        {{"preparer", "--help"},
         0,
         "Usage : korvane-classe preparer DOSSIER [--groupe GROUPE]",
         ""},
        {{"preparer", "classe", "--help"}, 0, "Usage : korvane-classe preparer", ""},
        {{"preparer"}, 2, "", "nommez le dossier de la classe. (korvane-classe preparer --help)"},
        {{"preparer", ""}, 2, "", "nommez le dossier de la classe."},
        {{"preparer", "classe", "autre"}, 2, "", "un seul dossier à la fois (« autre » en plus)"},
        {{"preparer", "classe", "--groupe"}, 2, "", "--groupe demande le nom d'un groupe."},
        {{"preparer", "classe", "--groupe="}, 2, "", "--groupe demande le nom d'un groupe."},
        {{"preparer", "classe", "--groupe", "a", "--groupe=b"}, 2, "", "--groupe est donné deux"},
        {{"preparer", "classe", "-x"}, 2, "", "option « -x » inconnue"},
    };
    for (const CommandLineCase& c : cases) {
        scripted_reset();
        scripted_set_program_file(base_ + "/install/bin/korvane-classe");
        std::string label;
        for (const std::string& argument : c.arguments) {
            label += " " + argument;
        }
        EXPECT_EQ(run(c.arguments), c.status) << label;
        EXPECT_NE(scripted_console().find(cp437(c.output)), std::string::npos)
            << label << ": " << scripted_console();
        EXPECT_NE(scripted_errors().find(cp437(c.errors)), std::string::npos)
            << label << ": " << scripted_errors();
        // A refused command must keep its message off the ordinary output.
        if (c.status != 0) {
            EXPECT_EQ(scripted_console(), "") << label;
        }
        // Several cases name "classe" as the folder; neither a usage error nor a request for help
        // may create it.
        EXPECT_FALSE(fs::exists("classe")) << label;
    }
}

TEST_F(ClassTool, HelpThatCannotBeWrittenFails) {
    scripted_fail_console_output(ENOSPC);
    EXPECT_EQ(run({"--help"}), 7);
    EXPECT_NE(scripted_errors().find("erreur d'"), std::string::npos);
}

TEST_F(ClassTool, NewFolderIsMadeForTheGroup) {
    // Only the last folder of the path is ever created: with "classes" missing the tool refuses
    // and does not build the whole chain.
    EXPECT_EQ(prepare("classes/4b/"), 3) << "its parent is missing";
    EXPECT_FALSE(fs::exists("classes"));
    fs::create_directory("classes");
    // Drops the text of the refused run, as the checks below expect no errors at all.
    scripted_reset();
    scripted_set_program_file(base_ + "/install/bin/korvane-classe");
    ASSERT_EQ(prepare("classes/4b/"), 0) << scripted_errors();
    expect_class_folder(base_ + "/classes/4b");
    EXPECT_EQ(names_in("classes/4b"), (std::vector<std::string>{"KORVANE.AID", "KORVANE.GDE",
                                                                "KORVANE.INI", "KORVANE.LCN"}));
    // The file it writes is one the program reads without a fault, every setting off.
    const std::string written = read("classes/4b/KORVANE.INI");
    ClassSettings settings = {};
    EXPECT_EQ(parse_class_settings(written.data(), static_cast<int>(written.size()), &settings,
                                   [](const char*) {}),
              0);
    EXPECT_FALSE(settings.exam || settings.show_right_answer || settings.name_required ||
                 settings.calm || settings.sheet_file_name[0] != 0);
    // The report names the full path, what was made, and what is left to do.
    const std::string& said = scripted_console();
    // The argument was relative and ended in a slash; the report must give the absolute path
    // without one.
    const std::string path = base_ + "/classes/4b";
    EXPECT_NE(said.find(cp437("Le dossier de la classe : ") + path), std::string::npos) << said;
    EXPECT_NE(said.find(cp437("  - le dossier : créé, au groupe « ") + own_group_ +
                        cp437(" », droits rwxrws")),
              std::string::npos)
        << said;
    EXPECT_NE(said.find(cp437("  - KORVANE.LCN : copié de ") + installed_data()), std::string::npos)
        << said;
    EXPECT_NE(said.find(cp437("  - KORVANE.INI : écrit")), std::string::npos) << said;
    EXPECT_NE(said.find(cp437("Reste à faire :")), std::string::npos) << said;
    EXPECT_NE(said.find(cp437("examen, bonne_reponse, fichier, nom_obligatoire, calme")),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("      cd " + path + " && korvane\n"), std::string::npos) << said;
    EXPECT_EQ(scripted_errors(), "");
}

// A folder a class has used, with the teacher's own files and the sheets pupils saved.
TEST_F(ClassTool, ExistingFolderIsMendedAndTheTeachersFilesKept) {
    fs::create_directory("4b");
    // Set explicitly so that the starting mode does not depend on the umask. The modes checked
    // after the run build on it.
    chmod("4b", 0755);
    const std::string lesson = "Ma Le\x87on\n";
    const std::string settings = "fichier = NOTES.TXT\nexamen = peut-etre\n";
    write("4b/KORVANE.LCN", lesson);
    write("4b/KORVANE.INI", settings);
    chmod("4b/KORVANE.INI", 0600);
    // Same bytes as the installed file, so it is reported as the program's own, whereas the lesson
    // above differs and is kept as the teacher's.
    write("4b/KORVANE.GDE", read(installed_data() + "/KORVANE.GDE"));
    write("4b/KORVANE.SCR", "fiche\n");
    chmod("4b/KORVANE.SCR", 0644);
    write("4b/NOTES.TXT", "fiche\n");
    chmod("4b/NOTES.TXT", 0600);
    // Not named in KORVANE.INI, so unlike NOTES.TXT it must keep its mode although the group
    // cannot write to it.
    write("4b/devoir.txt", "le mien\n");
    chmod("4b/devoir.txt", 0644);
    // A link among the sheets changes nothing where it points.
    write("ailleurs", "hors de la classe\n");
    chmod("ailleurs", 0644);
    // The target is absolute because a relative one would be resolved from inside 4b. The .scr
    // ending makes the link look like a sheet.
    fs::create_symlink(base_ + "/ailleurs", "4b/piege.scr");

    ASSERT_EQ(prepare("4b"), 0) << scripted_errors();
    // A copy, since scripted_reset is called before the second run.
    const std::string said = scripted_console();
    EXPECT_EQ(read("4b/KORVANE.LCN"), lesson);
    EXPECT_EQ(read("4b/KORVANE.INI"), settings);
    EXPECT_EQ(read("4b/KORVANE.AID"), read(installed_data() + "/KORVANE.AID"));
    // The missing bits are added and the rest stay: 0755 with 03770 gives 03775, so others keep
    // their right to read.
    EXPECT_EQ(mode_of("4b"), 03775u);
    // The group may read the settings but not change them, so 0600 gains only the read bit. The
    // sheets below become writable by the group as well.
    EXPECT_EQ(mode_of("4b/KORVANE.INI"), 0640u);
    EXPECT_EQ(mode_of("4b/KORVANE.SCR"), 0664u);
    EXPECT_EQ(mode_of("4b/NOTES.TXT"), 0660u);
    EXPECT_EQ(mode_of("4b/devoir.txt"), 0644u);
    // An ordinary chmod on the link would have changed this file's mode instead.
    EXPECT_EQ(mode_of("ailleurs"), 0644u);
    EXPECT_TRUE(fs::is_symlink("4b/piege.scr"));
    for (const char* line :
         {"  - le dossier : donné au groupe", "  - KORVANE.GDE : déjà là, celui du programme",
          "  - KORVANE.AID : copié de", "  - KORVANE.LCN : gardé, le vôtre (il diffère",
          "  - KORVANE.INI : gardé, le vôtre\n  - KORVANE.INI : rendu lisible par le groupe",
          "  - NOTES.TXT : rendu modifiable par le groupe",
          "  - KORVANE.SCR : rendu modifiable par le groupe",
          "  - piege.scr : un lien, laissé tel quel",
          "KORVANE.INI, ligne 2 : « peut-etre » n'est pas une valeur de ce réglage"}) {
        EXPECT_NE(said.find(cp437(line)), std::string::npos) << line << "\n" << said;
    }
    // This advice is for a KORVANE.INI that the tool has just written, not for one the teacher
    // already had.
    EXPECT_EQ(said.find(cp437("choisissez les réglages")), std::string::npos) << said;

    // A second run finds it all done.
    scripted_reset();
    scripted_set_program_file(base_ + "/install/bin/korvane-classe");
    ASSERT_EQ(prepare("4b"), 0) << scripted_errors();
    const std::string again = scripted_console();
    EXPECT_NE(again.find(cp437("  - le dossier : déjà au groupe")), std::string::npos) << again;
    // None of the words that report a change may appear, which shows that the second run had
    // nothing left to do.
    for (const char* change : {"copié", "rendu", "écrit", "donné"}) {
        EXPECT_EQ(again.find(cp437(change)), std::string::npos) << change << "\n" << again;
    }
    EXPECT_EQ(read("4b/KORVANE.LCN"), lesson);
}

TEST_F(ClassTool, WithoutGroupTheFolderKeepsItsOwn) {
    fs::create_directory("4b");
    ASSERT_EQ(run({"preparer", "4b"}), 0) << scripted_errors();
    // The folder was just made by this process, so its own group is the process's effective group.
    EXPECT_EQ(status_of("4b").st_gid, getegid());
    EXPECT_EQ(mode_of("4b") & 03770, 03770u);
}

// Refused before anything changes: the status says why, the message names the path.
struct RefusalCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* message; // UTF-8
};

TEST_F(ClassTool, RefusalsChangeNothing) {
    fs::create_directory("4b");
    chmod("4b", 0755);
    write("fiche.txt", "une fiche\n");
    fs::create_directory("4c");
    chmod("4c", 0755);
    // A folder sits where a data file must go, so the tool can neither copy the file nor keep what
    // is there.
    fs::create_directory("4c/KORVANE.GDE");
    // Status 3 is for a folder or path that cannot serve, 4 for an unknown group. The last case
    // has a usable folder, so the group must be looked up before that folder is touched.
    const RefusalCase cases[] = {
        {"a file", {"preparer", "fiche.txt"}, 3, "« fiche.txt » est un fichier, pas un dossier."},
        {"a parent that is a file",
         {"preparer", "fiche.txt/4b"},
         3,
         "« fiche.txt » n'est pas un dossier : on ne peut pas y faire celui de la classe."},
        {"a data file's name taken by a folder",
         {"preparer", "4c"},
         3,
         "/4c/KORVANE.GDE » n'est pas un fichier."},
        {"the installed data's own folder",
         {"preparer", "install/share/korvane"},
         3,
         "ne peut pas être le dossier d'une classe"},
        {"a group that does not exist",
         {"preparer", "4b", "--groupe", "kvtest-sans-groupe"},
         4,
         "le groupe « kvtest-sans-groupe » n'existe pas."},
    };
    const std::string lesson_before = read("4b/../install/share/korvane/KORVANE.LCN");
    for (const RefusalCase& c : cases) {
        scripted_reset();
        scripted_set_program_file(base_ + "/install/bin/korvane-classe");
        // The current folder is the test's base, so anything created beside 4b and 4c would show
        // in this list.
        const std::vector<std::string> before = names_in(".");
        EXPECT_EQ(run(c.arguments), c.status) << c.name;
        EXPECT_NE(scripted_errors().find(cp437(c.message)), std::string::npos)
            << c.name << ": " << scripted_errors();
        EXPECT_EQ(scripted_console(), "") << c.name;
        EXPECT_EQ(names_in("."), before) << c.name;
        EXPECT_EQ(names_in("4b"), std::vector<std::string>{}) << c.name;
        EXPECT_EQ(mode_of("4b"), 0755u) << c.name;
        EXPECT_EQ(names_in("4c"), std::vector<std::string>{"KORVANE.GDE"}) << c.name;
        EXPECT_EQ(mode_of("4c"), 0755u) << c.name;
        // Setgid and group write are two bits that a prepared folder has. SetUp made this one
        // under the process's umask, so the check relies on a umask that withholds group write.
        EXPECT_EQ(mode_of("install/share/korvane") & 02020, 0u) << c.name;
        EXPECT_EQ(read("fiche.txt"), "une fiche\n") << c.name;
    }
    EXPECT_EQ(read("install/share/korvane/KORVANE.LCN"), lesson_before);
}

TEST_F(ClassTool, MissingInstalledDataIsNamed) {
    fs::remove(installed_data() + "/KORVANE.AID");
    EXPECT_EQ(prepare("4b"), 8);
    EXPECT_NE(scripted_errors().find(cp437("share/korvane/KORVANE.AID » de KORVANE installé est "
                                           "introuvable ou illisible.")),
              std::string::npos)
        << scripted_errors();
    // The installed files are checked before the class folder is made, so a broken installation
    // leaves nothing behind.
    EXPECT_FALSE(fs::exists("4b"));
}

// The identities of these need a user who is not the superuser: as root, every group and every
// folder are the user's to give (the tests with real users cover them there).
TEST_F(ClassTool, RefusedWithoutRights) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "run as root, who may give any folder to any group; the tests of "
                        "tests/class_tool cover these with real users";
    }
    // A folder the user does not own: /tmp is the superuser's.
    EXPECT_EQ(prepare("/tmp"), 6);
    EXPECT_NE(scripted_errors().find(cp437("le dossier « /tmp » est à ")), std::string::npos)
        << scripted_errors();
    // A group the user is not in.
    std::vector<gid_t> groups(static_cast<size_t>(getgroups(0, nullptr)) + 1);
    groups.resize(static_cast<size_t>(getgroups(static_cast<int>(groups.size()), groups.data())));
    // The effective group need not be among the supplementary ones, so it is added to keep it from
    // being picked as a stranger.
    groups.push_back(getegid());
    setgrent();
    std::string stranger;
    // Stops at the first group the user is not in. The name is copied into a string because
    // getgrent may reuse its storage.
    for (const group* entry = getgrent(); entry != nullptr && stranger.empty();
         entry = getgrent()) {
        if (std::find(groups.begin(), groups.end(), entry->gr_gid) == groups.end()) {
            stranger = entry->gr_name;
        }
    }
    endgrent();
    // The test needs a system with at least one group that the user does not belong to.
    ASSERT_FALSE(stranger.empty());
    scripted_reset();
    scripted_set_program_file(base_ + "/install/bin/korvane-classe");
    EXPECT_EQ(run({"preparer", "4b", "--groupe", stranger}), 5);
    EXPECT_NE(scripted_errors().find(cp437("vous n'êtes pas dans le groupe « ") + stranger),
              std::string::npos)
        << scripted_errors();
    EXPECT_FALSE(fs::exists("4b"));
}

// A disk that fills midway: what was done stays, what was not is named, nothing half written is
// left; the same command run again finishes the work.
TEST_F(ClassTool, StopMidwaySaysWhatWasDone) {
    scripted_fail_file_writes(100, ENOSPC);
    EXPECT_EQ(prepare("4b"), 9);
    const std::string said = scripted_errors();
    // The first file is the one that fails, so the folder is the only thing done and all four
    // files are listed as still to do.
    for (const char* line :
         {"korvane-classe : arrêté sur KORVANE.GDE : ", "Fait :\n",
          "  - le dossier : créé, au groupe", "Pas fait :\n", "  - KORVANE.GDE : à copier de",
          "  - KORVANE.AID : à copier de", "  - KORVANE.LCN : à copier de",
          "  - KORVANE.INI : à écrire", "Relancez la même commande"}) {
        EXPECT_NE(said.find(cp437(line)), std::string::npos) << line << "\n" << said;
    }
    EXPECT_EQ(names_in("4b"), std::vector<std::string>{}) << "no half-written file";

    // Also lifts the scripted write failure, so the same command can now succeed.
    scripted_reset();
    scripted_set_program_file(base_ + "/install/bin/korvane-classe");
    ASSERT_EQ(prepare("4b"), 0) << scripted_errors();
    expect_class_folder(base_ + "/4b");
}

// What a run stopped while it wrote left behind is removed; what a running one writes is not.
TEST_F(ClassTool, LeftoversOfAStoppedRunAreRemoved) {
    fs::create_directory("4b");
    // The three names differ in one respect each: this one has a six-character ending and no lock,
    // the next is locked, and the last has an ending of five letters, so it is not a temporary
    // name.
    write("4b/.korvane-classe-abc123", "moiti");
    write("4b/.korvane-classe-def456", "en cours");
    write("4b/.korvane-classe-notes", "pas le nom d'un reste");
    const int running = open("4b/.korvane-classe-def456", O_RDONLY);
    ASSERT_GE(running, 0);
    // A lock from flock belongs to the open file and not to the process, so it holds against the
    // tool even though the tool runs in this same process.
    ASSERT_EQ(flock(running, LOCK_EX), 0);
    ASSERT_EQ(prepare("4b"), 0) << scripted_errors();
    // Closing releases the lock, so it must wait until the run is over; otherwise the file would
    // look abandoned.
    close(running);
    EXPECT_FALSE(fs::exists("4b/.korvane-classe-abc123"));
    EXPECT_TRUE(fs::exists("4b/.korvane-classe-def456"));
    EXPECT_TRUE(fs::exists("4b/.korvane-classe-notes"));
}

} // namespace
