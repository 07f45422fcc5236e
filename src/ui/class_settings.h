// A teacher's settings for a class: KORVANE.INI in the class folder, plain text of
// "clé = valeur" lines in French, read once at start-up. Without the file, or outside a class
// folder, every setting is off and the program behaves as it always has.
#pragma once

inline constexpr const char class_settings_file_name[] = "KORVANE.INI";

// As wide as the record card edits the score-sheet file's name.
constexpr int class_sheet_name_width = 13;

struct ClassSettings {
    bool present;           // the class folder holds KORVANE.INI: a teacher's class
    bool exam;              // examen: a test that cannot be cut short or skipped
    bool show_right_answer; // bonne_reponse: a wrong answer's notice shows the right name
    bool name_required;     // nom_obligatoire: no sheet without the pupil's Nom
    bool calm;              // calme: calm mode for the whole class
    // fichier: the class's score-sheet file, code page 437; empty where the pupil chooses.
    char sheet_file_name[class_sheet_name_width + 2];
};

const ClassSettings& class_settings();
void reset_class_settings_state();

// What a setting's value may be.
enum class ClassValue { yes_no, file_name };

// The settings a teacher can write, in the order the written-out file gives them.
struct ClassSetting {
    const char* key;
    ClassValue value;
    const char* written;     // the value the written-out file gives it: off
    const char* explanation; // UTF-8 lines ended by LF, each written after "# "
};
extern const ClassSetting class_setting_table[];
extern const int class_setting_count;

// The longest file the program reads as KORVANE.INI; the rest is reported and ignored.
constexpr int class_settings_most_bytes = 8192;

// Reads the settings from the bytes of a KORVANE.INI (CR already dropped), into settings (which
// starts off); each line that is not a comment, a blank or a known "clé = valeur" is reported
// through report, once, as a code page 437 message naming its line, and ignored. Returns how
// many lines were reported.
int parse_class_settings(const char* bytes, int count, ClassSettings* settings,
                         void (*report)(const char* message));

// In a class folder, reads its KORVANE.INI if there is one; faults go to the error output.
// A teacher's class keeps the pupil's KORVANE.CFG and KORVANE.CLM in the pupil's own
// configuration folder (data_files().config_folder).
void read_class_settings();

// The whole commented file that a teacher's tool writes into a new class folder, every setting
// written out and off, as UTF-8 text handed to write piece by piece.
void write_class_settings_template(void (*write)(const char* utf8));
