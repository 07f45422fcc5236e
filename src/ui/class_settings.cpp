/*
 * Turns a class folder's KORVANE.INI into one shared ClassSettings, and writes the commented model
 * of that file. read_class_settings loads the file's bytes and hands them to parse_class_settings,
 * which cuts them into lines. parse_line splits a line at its '=', looks the key up in
 * class_setting_table and lets take_value store the value. The table's order ties the parts
 * together: an index into it also picks the field and the line that set it. The folders must have
 * been chosen in data_files() before the read, since the data folder decides whether there is a
 * class at all.
 */
#include "ui/class_settings.h"

#include "console/cp437_text.h"
#include "platform/console_stream.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "ui/data_files.h"

#include <cstdio>
#include <cstring>

namespace {

// The one instance for the whole program. class_settings() hands out a reference to it, so a
// holder of that reference sees later reads and resets too.
ClassSettings settings = {};

} // namespace

const ClassSettings& class_settings() {
    return settings;
}

void reset_class_settings_state() {
    settings = {};
}

// Rows must stay in step with the fields array in yes_no_setting. Each explanation must end in a
// line feed, as the template writer searches for one to find the end of every line.
const ClassSetting class_setting_table[] = {
    {"examen", ClassValue::yes_no, "non",
     "Test d'examen (oui) : la touche Inser, qui donne la note pleine sans répondre, est\n"
     "refusée ; Échappe ou le facteur de pause 0 écourtent l'affichage du mélange des\n"
     "questions, jamais le mélange lui-même ; la fiche de notes porte la ligne « Examen ».\n"},
    {"bonne_reponse", ClassValue::yes_no, "non",
     "Après une réponse fausse, la bonne réponse s'affiche sous « Réponse Fausse ! » (oui) :\n"
     "pour l'entraînement ; laissez non pour un test noté.\n"},
    {"fichier", ClassValue::file_name, "",
     "Le fichier où s'ajoutent les fiches de notes de la classe (13 caractères au plus) : la\n"
     "fiche de l'élève le montre, et l'élève ne peut pas le changer. Vide, l'élève le choisit\n"
     "(KORVANE.SCR s'il n'y touche pas).\n"},
    {"nom_obligatoire", ClassValue::yes_no, "non",
     "Pas de fiche de notes sauvée ni imprimée sans le Nom de l'élève (oui) : une notice le\n"
     "dit, et le champ du Nom s'ouvre.\n"},
    {"calme", ClassValue::yes_no, "non",
     "Le mode calme pour toute la classe (oui) : rien ne bouge à l'écran tant que l'élève ne\n"
     "fait rien. Un élève lancé avec « korvane --calme=non » le quitte.\n"},
};
const int class_setting_count = sizeof class_setting_table / sizeof class_setting_table[0];

namespace {

// Longer lines than this are no setting a teacher wrote.
constexpr int most_line_bytes = 200;
// How much of a line's text a message quotes.
constexpr int quoted_bytes = 30;

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Folds ASCII capitals only; the bytes of a UTF-8 accented letter pass unchanged.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A span of the file's bytes.
struct Text {
    const char* bytes;
    int length;
};

Text trimmed(Text text) {
    while (text.length > 0 && is_blank(text.bytes[0])) {
        ++text.bytes;
        --text.length;
    }
    while (text.length > 0 && is_blank(text.bytes[text.length - 1])) {
        --text.length;
    }
    return text;
}

// Case does not matter in keys and in "oui" and "non": a teacher may write "Examen = Oui".
bool same_word(Text text, const char* word) {
    // The word must already be in small letters, because only the text's side is folded.
    const int length = static_cast<int>(std::strlen(word));
    if (text.length != length) {
        return false;
    }
    for (int i = 0; i < length; ++i) {
        if (lower(text.bytes[i]) != word[i]) {
            return false;
        }
    }
    return true;
}

// A value ends where a comment starts: a '#' after a blank.
Text without_comment(Text value) {
    // Starts at 1 because a '#' needs a blank before it, so the value must come untrimmed: " #
    // note" becomes empty, while " A#1 # note" keeps "A#1".
    for (int i = 1; i < value.length; ++i) {
        if (value.bytes[i] == '#' && is_blank(value.bytes[i - 1])) {
            value.length = i;
            break;
        }
    }
    return trimmed(value);
}

// The UTF-8 text as code page 437 bytes into out (capacity bytes, with its NUL); -1 when a
// character has no such byte, is a control character, or the text does not fit.
int to_code_page(Text text, char* out, int capacity) {
    int used = 0;
    for (int in = 0; in < text.length;) {
        const char32_t code = utf8_decode(text.bytes, text.length, &in);
        const int byte = code == 0xFFFFFFFF ? -1 : cp437_from_unicode(code);
        // The test keeps one byte for the NUL: with a capacity of 14, a 13th character still fits
        // (12 + 1 < 14) and a 14th is refused. An empty text passes and returns 0.
        if (byte < 32 || byte == 127 || used + 1 >= capacity) {
            return -1;
        }
        out[used++] = static_cast<char>(byte);
    }
    out[used] = 0;
    return used;
}

// A piece of a line as a message may quote it: code page 437, cut short, '?' for what the code
// page lacks.
void quote(Text text, char* out, int capacity) {
    int used = 0;
    // The margin of 4 leaves room for the three dots and the NUL. The limit on quoted bytes is
    // tested where a character starts, so one that begins at byte 29 is still decoded whole.
    for (int in = 0; in < text.length && in < quoted_bytes && used + 4 < capacity;) {
        const char32_t code = utf8_decode(text.bytes, text.length, &in);
        const int byte = code == 0xFFFFFFFF ? -1 : cp437_from_unicode(code);
        out[used++] = byte >= 32 && byte != 127 ? static_cast<char>(byte) : '?';
    }
    if (text.length > quoted_bytes) {
        out[used++] = '.';
        out[used++] = '.';
        out[used++] = '.';
    }
    out[used] = 0;
}

// The state of one parse, passed from line to line. Lines count from 1, so a 0 in set_on_line
// means that the setting has not been set yet.
struct Parse {
    ClassSettings* settings;
    void (*report)(const char* message);
    int line;
    int reported;
    int set_on_line[sizeof class_setting_table / sizeof class_setting_table[0]];
};

// Called at most once for a line, since parse_line stops at the first fault; that makes reported a
// count of lines.
void report_line(Parse& parse, const char* what) {
    char message[240];
    std::snprintf(message, sizeof message, "%s, ligne %d : %s, ligne ignorée.\n"_cp,
                  class_settings_file_name, parse.line, what);
    parse.report(message);
    ++parse.reported;
}

// The format must hold exactly one %s, for the quoted piece. The pupil's or teacher's text is only
// ever an argument, so a '%' in it is printed as it stands.
void report_text(Parse& parse, const char* format, Text text) {
    char quoted[quoted_bytes + 8];
    quote(text, quoted, sizeof quoted);
    char what[160];
    std::snprintf(what, sizeof what, format, quoted);
    report_line(parse, what);
}

int find_setting(Text key) {
    for (int i = 0; i < class_setting_count; ++i) {
        if (same_word(key, class_setting_table[i].key)) {
            return i;
        }
    }
    return -1;
}

// The null entry stands at the place of "fichier", which take_value handles apart and never asks
// for here. The assertion checks the number of entries, not their order.
bool* yes_no_setting(ClassSettings* settings, int index) {
    bool* const fields[] = {&settings->exam, &settings->show_right_answer, nullptr,
                            &settings->name_required, &settings->calm};
    static_assert(sizeof fields / sizeof fields[0] ==
                  sizeof class_setting_table / sizeof class_setting_table[0]);
    return fields[index];
}

// Whether the value was one the setting takes; the setting holds it then.
bool take_value(Parse& parse, int index, Text value) {
    const ClassSetting& setting = class_setting_table[index];
    if (setting.value == ClassValue::yes_no) {
        const bool yes = same_word(value, "oui");
        // An empty value is neither word, so "examen =" is reported and the setting keeps what it
        // had.
        if (!yes && !same_word(value, "non")) {
            report_text(parse, "« %s » n'est pas une valeur de ce réglage (oui ou non)"_cp, value);
            return false;
        }
        *yes_no_setting(parse.settings, index) = yes;
        return true;
    }
    // Converted into a local buffer first, because a refused name may already have been written in
    // part. An empty value is accepted and leaves the choice to the pupil.
    char name[sizeof ClassSettings::sheet_file_name];
    if (to_code_page(value, name, class_sheet_name_width + 1) < 0) {
        report_text(parse,
                    "« %s » n'est pas un nom de fichier de 13 caractères au plus, "
                    "lettres du français comprises"_cp,
                    value);
        return false;
    }
    std::memcpy(parse.settings->sheet_file_name, name, sizeof name);
    return true;
}

void parse_line(Parse& parse, Text line) {
    // Measured before trimming and before the comment test, so an overlong comment is reported as
    // well.
    if (line.length > most_line_bytes) {
        report_line(parse, "ligne trop longue"_cp);
        return;
    }
    line = trimmed(line);
    if (line.length == 0 || line.bytes[0] == '#') {
        return;
    }
    // The first '=' divides the line; later ones belong to the value.
    const char* equals = static_cast<const char*>(std::memchr(line.bytes, '=', line.length));
    if (equals == nullptr) {
        report_text(parse, "« %s » n'est ni un commentaire ni « clé = valeur »"_cp, line);
        return;
    }
    const Text key = trimmed({line.bytes, static_cast<int>(equals - line.bytes)});
    const Text value =
        without_comment({equals + 1, static_cast<int>(line.bytes + line.length - equals - 1)});
    const int index = find_setting(key);
    if (index < 0) {
        report_text(parse, "réglage « %s » inconnu"_cp, key);
        return;
    }
    if (parse.set_on_line[index] != 0) {
        char what[80];
        std::snprintf(what, sizeof what, "« %s » est déjà réglé ligne %d"_cp,
                      class_setting_table[index].key, parse.set_on_line[index]);
        report_line(parse, what);
        return;
    }
    if (take_value(parse, index, value)) {
        parse.set_on_line[index] = parse.line;
    }
}

} // namespace

int parse_class_settings(const char* bytes, int count, ClassSettings* settings,
                         void (*report)(const char* message)) {
    Parse parse = {settings, report, 0, 0, {}};
    // Editors of other systems may start UTF-8 text with a byte order mark.
    int at = count >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    while (at < count) {
        const char* end = static_cast<const char*>(std::memchr(bytes + at, '\n', count - at));
        const int length = end != nullptr ? static_cast<int>(end - bytes) - at : count - at;
        // Blank lines and comments are counted too, so that the number in a message matches what
        // an editor shows.
        ++parse.line;
        parse_line(parse, {bytes + at, length});
        // Steps over the line feed. A last line without one ends the loop as well: with count 10
        // and at 6, length is 4 and at becomes 11.
        at += length + 1;
    }
    return parse.reported;
}

namespace {

void report_file(const char* what) {
    char message[160];
    std::snprintf(message, sizeof message, "%s : %s\n", class_settings_file_name, what);
    console_write_error(message);
}

} // namespace

void read_class_settings() {
    settings = {};
    // Only a class folder is a teacher's: elsewhere a stray file of that name means nothing.
    if (data_files().data_folder != Folder::current ||
        !file_present(class_settings_file_name, Folder::current)) {
        return;
    }
    // Set before the file is opened, so an unreadable file still marks a teacher's class, with the
    // other settings left off.
    settings.present = true;
    // Each pupil's display and calm modes are the pupil's own, kept where the pupil's account
    // keeps them; the class folder's files are the teacher's default, never written by a pupil.
    data_files().config_folder = Folder::config;
    const int handle = file_open(class_settings_file_name, "r", Folder::current);
    if (handle < 0) {
        report_file("ce n'est pas un fichier lisible, les réglages sont ignorés."_cp);
        return;
    }
    // One byte more than the limit: filling it is how a file that is too long is told from one of
    // exactly the limit.
    static char bytes[class_settings_most_bytes + 1];
    int count = 0;
    int read = 0;
    // A read may bring fewer bytes than asked, so reading goes on until the end, an error or the
    // extra byte.
    do {
        read = file_read_bytes(handle, reinterpret_cast<unsigned char*>(bytes) + count,
                               class_settings_most_bytes + 1 - count);
        count += read > 0 ? read : 0;
    } while (read > 0 && count <= class_settings_most_bytes);
    file_close(handle);
    // After a read error nothing is parsed, whereas a file that is too long keeps its beginning.
    if (read == file_read_error) {
        report_file("il n'a pas pu être lu jusqu'au bout, les réglages sont ignorés."_cp);
        return;
    }
    if (count > class_settings_most_bytes) {
        report_file("plus de 8192 octets, la suite est ignorée."_cp);
        // A line cut in two would be read as another setting.
        count = class_settings_most_bytes;
        // Goes back to just after the last line feed kept: if that is byte 8150, the 42 bytes
        // after it are dropped. Without any line feed, nothing is left to parse.
        while (count > 0 && bytes[count - 1] != '\n') {
            --count;
        }
    }
    parse_class_settings(bytes, count, &settings, console_write_error);
}

void write_class_settings_template(void (*write)(const char* utf8)) {
    write("# KORVANE.INI : les réglages de la classe, que KORVANE lit à chaque lancement dans ce\n"
          "# dossier. Une ligne par réglage, « clé = valeur » ; les lignes qui commencent par #\n"
          "# sont des commentaires. Tant qu'un réglage est à non (ou vide), le programme fait ce\n"
          "# qu'il fait sans ce fichier. Un réglage inconnu ou une valeur refusée est signalé au\n"
          "# lancement, avec le numéro de sa ligne, puis ignoré.\n");
    for (const ClassSetting& setting : class_setting_table) {
        write("\n");
        for (const char* line = setting.explanation; *line != 0;) {
            const char* end = std::strchr(line, '\n');
            char text[120];
            // The buffer must hold "# ", the line's UTF-8 bytes, the line feed and the NUL; a line
            // of more than 116 bytes would be cut and lose its line feed.
            std::snprintf(text, sizeof text, "# %.*s\n", static_cast<int>(end - line), line);
            write(text);
            line = end + 1;
        }
        char assignment[80];
        // The blank after '=' goes in only before a value: "examen = non", but "fichier =".
        std::snprintf(assignment, sizeof assignment, "%s =%s%s\n", setting.key,
                      setting.written[0] != 0 ? " " : "", setting.written);
        write(assignment);
    }
}
