// A teacher's KORVANE.INI: what each line sets, what is reported, and where the file counts.
#include "platform/scripted/scripted.h"
#include "support/scenario.h"
#include "ui/class_settings.h"
#include "ui/data_files.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Feeds settings text to parse_class_settings and checks both halves of the outcome: the
// ClassSettings it fills and the messages it hands to keep_report. Those messages land in this
// shared vector, which parse empties at the start of each call, so a test has to look at them
// before it parses again. The tests built on ClassSettingsFile write a KORVANE.INI and run the
// start-up reader instead, and find the messages in scripted_errors. Input is UTF-8, while
// expected messages and sheet names are in code page 437.
std::vector<std::string> reports;

void keep_report(const char* message) {
    reports.emplace_back(message);
}

// The returned count of faults must match the messages received, whatever the caller goes on to
// check. The text goes in with its length, so the parser has to stop at the size given.
ClassSettings parse(const std::string& text) {
    reports.clear();
    ClassSettings settings = {};
    const int reported =
        parse_class_settings(text.data(), static_cast<int>(text.size()), &settings, keep_report);
    EXPECT_EQ(reported, static_cast<int>(reports.size()));
    return settings;
}

std::string all_reports() {
    std::string text;
    for (const std::string& report : reports) {
        text += report;
    }
    return text;
}

struct SettingCase {
    const char* text;
    bool exam, right_answer, name_required, calm;
    const char* sheet; // code page 437
};

TEST(ClassSettings, LinesThatSetSomething) {
    // A '#' ends the value in "oui # toute la classe" but stays in NOTES#1, where no space
    // precedes it. The three bytes ahead of one examen line are the UTF-8 byte order mark, which
    // must not become part of the key. ABCDEFGHIJKLM has 13 letters, the longest name accepted.
    const SettingCase cases[] = {
        {"", false, false, false, false, ""},
        {"examen = oui\n", true, false, false, false, ""},
        {"  Examen=OUI  \n", true, false, false, false, ""},
        {"examen = non\n", false, false, false, false, ""},
        {"bonne_reponse = oui", false, true, false, false, ""},
        {"nom_obligatoire = oui\ncalme = oui\n", false, false, true, true, ""},
        {"calme = oui # toute la classe\n", false, false, false, true, ""},
        {"\xEF\xBB\xBF"
         "examen = oui\n",
         true, false, false, false, ""},
        {"# examen = oui\n\n\t\n", false, false, false, false, ""},
        {"fichier = 4B.SCR\n", false, false, false, false, "4B.SCR"},
        {"fichier = Élèves\n", false, false, false, false, "\x90l\x8Aves"},
        {"fichier = NOTES#1\n", false, false, false, false, "NOTES#1"},
        {"fichier =\n", false, false, false, false, ""},
        {"fichier = ABCDEFGHIJKLM\n", false, false, false, false, "ABCDEFGHIJKLM"},
    };
    for (const SettingCase& c : cases) {
        const ClassSettings settings = parse(c.text);
        EXPECT_EQ(settings.exam, c.exam) << c.text;
        EXPECT_EQ(settings.show_right_answer, c.right_answer) << c.text;
        EXPECT_EQ(settings.name_required, c.name_required) << c.text;
        EXPECT_EQ(settings.calm, c.calm) << c.text;
        EXPECT_STREQ(settings.sheet_file_name, c.sheet) << c.text;
        EXPECT_TRUE(reports.empty()) << c.text << all_reports();
    }
}

struct FaultCase {
    const char* text;
    const char* report; // code page 437
};

TEST(ClassSettings, FaultsAreReportedWithTheirLineAndIgnored) {
    // Lines count from 1, blank ones included: two empty lines before the bad one make it ligne 3.
    // Some literals are split after \x82 or \x87 because the next letter, e or a, is a hex digit
    // and would be taken into the escape. A character that code page 437 lacks, here the euro
    // sign, is shown as a question mark.
    const FaultCase cases[] = {
        {"examen = oui\nexam = oui\n",
         "KORVANE.INI, ligne 2 : r\x82glage \xAE exam \xAF inconnu, ligne ignor\x82"
         "e.\n"},
        {"\n\nexamen = peut-\xC3\xAAtre\n",
         "KORVANE.INI, ligne 3 : \xAE peut-\x88tre \xAF n'est pas une valeur de ce r\x82glage "
         "(oui ou non), ligne ignor\x82"
         "e.\n"},
        {"examen\n", "KORVANE.INI, ligne 1 : \xAE examen \xAF n'est ni un commentaire ni "
                     "\xAE cl\x82 = valeur \xAF, ligne ignor\x82"
                     "e.\n"},
        {"calme = oui\ncalme = non\n",
         "KORVANE.INI, ligne 2 : \xAE calme \xAF est d\x82j\x85 r\x82gl\x82 ligne 1, ligne "
         "ignor\x82"
         "e.\n"},
        {"fichier = ABCDEFGHIJKLMN\n",
         "KORVANE.INI, ligne 1 : \xAE ABCDEFGHIJKLMN \xAF n'est pas un nom de fichier de 13 "
         "caract\x8Ares au plus, lettres du fran\x87"
         "ais comprises, ligne ignor\x82"
         "e.\n"},
        {"fichier = \xE2\x82\xAC\n",
         "KORVANE.INI, ligne 1 : \xAE ? \xAF n'est pas un nom de fichier de 13 caract\x8Ares au "
         "plus, lettres du fran\x87"
         "ais comprises, ligne ignor\x82"
         "e.\n"},
    };
    for (const FaultCase& c : cases) {
        parse(c.text);
        // Fatal, because the next check indexes reports[0], which must exist.
        ASSERT_EQ(reports.size(), 1u) << c.text << all_reports();
        EXPECT_EQ(reports[0], c.report) << c.text;
    }
    // What a faulty line would have set stays off; the first of two settings holds.
    EXPECT_FALSE(parse("examen = peut-etre\n").exam);
    EXPECT_TRUE(parse("calme = oui\ncalme = non\n").calm);
    EXPECT_STREQ(parse("fichier = ABCDEFGHIJKLMN\n").sheet_file_name, "");
    const std::string long_line = std::string("fichier = ").append(300, 'A').append("\n");
    parse(long_line);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("ligne trop longue"), std::string::npos) << reports[0];
}

std::string written_template() {
    // Static so that the lambda can reach it without a capture, which would stop it converting to
    // a plain function pointer. It outlives the call, hence the clear before each use.
    static std::string text;
    text.clear();
    write_class_settings_template([](const char* utf8) { text += utf8; });
    return text;
}

// The file the teacher's tool writes is read back with every setting off and nothing reported,
// and names every setting on a line of its own.
TEST(ClassSettings, TheWrittenOutFileNamesEverySettingOff) {
    const std::string text = written_template();
    const ClassSettings settings = parse(text);
    EXPECT_TRUE(reports.empty()) << all_reports();
    EXPECT_FALSE(settings.exam || settings.show_right_answer || settings.name_required ||
                 settings.calm);
    EXPECT_STREQ(settings.sheet_file_name, "");
    for (int i = 0; i < class_setting_count; ++i) {
        const std::string key = class_setting_table[i].key;
        // The newline before the key means that a setting found only behind a '#' does not count.
        EXPECT_NE(text.find("\n" + key + " ="), std::string::npos) << key;
    }
    // Turned on in place, each takes effect.
    std::string edited = text;
    // The key fichier is left out because it takes a name, not oui or non. If a key is not written
    // exactly as "key = non" on its own line, find gives npos, replace throws and the test fails.
    for (const char* key : {"examen", "bonne_reponse", "nom_obligatoire", "calme"}) {
        const std::string off = std::string("\n") + key + " = non\n";
        edited.replace(edited.find(off), off.size(), std::string("\n") + key + " = oui\n");
    }
    const ClassSettings on = parse(edited);
    EXPECT_TRUE(on.exam && on.show_right_answer && on.name_required && on.calm);
}

class ClassSettingsFile : public Scenario {
  protected:
    // The folders chosen, then KORVANE.INI read, as at start-up.
    static void read_as_a_start_does() {
        scripted_run([] {
            choose_folders();
            read_class_settings();
        });
    }
};

TEST_F(ClassSettingsFile, ReadInAClassFolderOnly) {
    // Lines end in CR LF here, and the CR must not stick to the value: "oui" has to be recognised
    // all the same.
    write_file("KORVANE.INI", "examen = oui\r\nbizarre = 1\r\n");
    read_as_a_start_does();
    EXPECT_TRUE(class_settings().present);
    EXPECT_TRUE(class_settings().exam);
    EXPECT_EQ(scripted_errors(), "KORVANE.INI, ligne 2 : r\x82glage \xAE bizarre \xAF inconnu, "
                                 "ligne ignor\x82"
                                 "e.\n");

    // Where the data files are the installed ones, the folder is nobody's class.
    reset_class_settings_state();
    install_data();
    // Nothing here removes the KORVANE.INI written above, so its absence is not what turns present
    // off.
    read_as_a_start_does();
    EXPECT_FALSE(class_settings().present);
    EXPECT_FALSE(class_settings().exam);
}

TEST_F(ClassSettingsFile, AClassFolderWithoutTheFileHasEverySettingOff) {
    read_as_a_start_does();
    EXPECT_FALSE(class_settings().present);
    EXPECT_EQ(scripted_errors(), "");
}

// The bound falls inside the last setting: it is not read as a setting cut short.
TEST_F(ClassSettingsFile, AFileTooLongIsReadToItsBoundAndSaysSo) {
    std::string text = "calme = oui\n";
    // With the bound at 8192, the text grows from 12 bytes by 70 a turn and stops at 8132, since
    // 8132 + 70 passes the bound.
    while (text.size() + 70 < class_settings_most_bytes) {
        text.append("# ").append(67, '.').append("\n");
    }
    // The 7 is the '#', the newline and the 5 bytes of "examen" wanted inside the bound. Here 8192
    // - 7 - 8132 gives 53 dots, so "examen" starts at 8187 and only "exame" fits. The subtraction
    // is unsigned, so the text must not be longer than 8185 bytes by now.
    const std::size_t padding = class_settings_most_bytes - 7 - text.size();
    text.append("#").append(padding, '.').append("\n");
    text += "examen = oui\n";
    ASSERT_EQ(text.find("examen"), class_settings_most_bytes - 5);
    write_file("KORVANE.INI", text);
    read_as_a_start_does();
    // What came before the bound still counts; the length does not void the whole file.
    EXPECT_TRUE(class_settings().calm);
    EXPECT_FALSE(class_settings().exam);
    EXPECT_EQ(scripted_errors(), "KORVANE.INI : plus de 8192 octets, la suite est ignor\x82"
                                 "e.\n");
}

} // namespace
