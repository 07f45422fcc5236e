#include "datagen.h"

#include "platform/cp437.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

struct SourceLine {
    int number; // 1-based
    std::string_view text;
};

// Splits a source into lines. A byte-order mark, the CR of CR LF line ends and trailing blanks
// are dropped: editors add them unseen, and a trailing blank would only lengthen a line.
std::vector<SourceLine> split_lines(std::string_view source) {
    if (source.substr(0, 3) == "\xEF\xBB\xBF") {
        source.remove_prefix(3);
    }
    std::vector<SourceLine> lines;
    int number = 1;
    while (!source.empty()) {
        const std::size_t end = source.find('\n');
        std::string_view text = source.substr(0, end);
        while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) {
            text.remove_suffix(1);
        }
        lines.push_back({number++, text});
        if (end == std::string_view::npos) {
            break;
        }
        source.remove_prefix(end + 1);
    }
    return lines;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

std::string describe_code(char32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
    return text;
}

std::string utf8_of(char32_t code) {
    char bytes[4];
    return std::string(bytes, static_cast<std::size_t>(utf8_encode(code, bytes)));
}

// What to tell the writer about a character that code page 437 lacks.
std::string missing_character_advice(char32_t code) {
    switch (code) {
    case U'À':
    case U'Â':
    case U'È':
    case U'Ê':
    case U'Ë':
    case U'Î':
    case U'Ï':
    case U'Ô':
    case U'Ù':
    case U'Û':
    case U'Ÿ':
        return " : les majuscules accentuées s'écrivent sans accent (seules É et Ç existent)";
    case U'œ':
    case U'Œ':
        return " : écrire oe";
    case U'’':
    case U'‘':
        return " : écrire l'apostrophe droite '";
    case U'“':
    case U'”':
        return " : écrire les guillemets « et »";
    case U'…':
        return " : écrire trois points";
    case U'–':
    case U'—':
        return " : écrire un tiret -";
    case U'\u202F':
        return " : écrire une espace ordinaire";
    default:
        return "";
    }
}

// Converts one line of UTF-8 text to code page 437. Arrows become the glyph codes 0xFA-0xFD
// only where the text is drawn through the glyph translation (help page bodies); elsewhere they
// would be control bytes, which end a line when the program loads the file.
bool encode_line(std::string_view utf8, bool arrows_become_glyphs, std::string* out,
                 std::string* reason) {
    out->clear();
    int index = 0;
    const int length = static_cast<int>(utf8.size());
    while (index < length) {
        const int column = static_cast<int>(out->size()) + 1;
        const char32_t code = utf8_decode(utf8.data(), length, &index);
        const std::string where = "colonne " + std::to_string(column) + " : ";
        if (code == 0xFFFFFFFF) {
            *reason = where + "texte qui n'est pas de l'UTF-8 valide";
            return false;
        }
        if (arrows_become_glyphs) {
            const int glyph = code == U'↑'   ? 0xFA
                              : code == U'↓' ? 0xFB
                              : code == U'→' ? 0xFC
                              : code == U'←' ? 0xFD
                                             : 0;
            if (glyph != 0) {
                out->push_back(static_cast<char>(glyph));
                continue;
            }
        }
        const int byte = cp437_from_unicode(code);
        if (code == U'\t') {
            *reason = where + "tabulation : écrire des espaces";
            return false;
        }
        if (byte < 0) {
            *reason = where + "caractère « " + utf8_of(code) + " » (" + describe_code(code) +
                      ") absent de la code page 437" + missing_character_advice(code);
            return false;
        }
        if (byte < 0x20) {
            const bool arrow = code == U'↑' || code == U'↓' || code == U'→' || code == U'←';
            *reason = where + "caractère « " + utf8_of(code) + " » (" + describe_code(code) +
                      (arrow ? ") : les flèches ne s'écrivent que dans le texte d'une page "
                               "d'aide, pas dans son titre ni son sous-titre"
                             : ") : un code de contrôle en code page 437, qui couperait la ligne");
            return false;
        }
        if (byte >= 0xF9) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%02X", byte);
            *reason = where + "caractère « " + utf8_of(code) + " » (" + describe_code(code) +
                      ") : son code " + hex +
                      " est réservé à l'affichage (flèches, blancs), il ne serait pas montré tel "
                      "quel";
            return false;
        }
        out->push_back(static_cast<char>(byte));
    }
    return true;
}

int character_count(std::string_view utf8) {
    int count = 0;
    for (const char c : utf8) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

void refuse(Refusals* refusals, const std::string& file, int line, std::string reason) {
    refusals->push_back({file, line, std::move(reason)});
}

struct Page {
    int separator_line;
    std::vector<SourceLine> lines;
};

// Cuts a source into the pages that follow its separator lines. Whatever comes before the
// first separator is a note for the writer and is not part of the file.
std::vector<Page> split_pages(const std::vector<SourceLine>& lines) {
    std::vector<Page> pages;
    for (const SourceLine& line : lines) {
        if (line.text.substr(0, sizeof page_separator - 1) == page_separator) {
            pages.push_back({line.number, {}});
        } else if (!pages.empty()) {
            pages.back().lines.push_back(line);
        }
    }
    return pages;
}

bool check_page_shape(const std::vector<Page>& pages, int page_count, int page_lines, int last_line,
                      const std::string& file, Refusals* refusals) {
    bool good = true;
    if (static_cast<int>(pages.size()) != page_count) {
        refuse(refusals, file, last_line,
               std::to_string(page_count) + " pages attendues, " + std::to_string(pages.size()) +
                   " trouvées (chaque page commence par une ligne « ==== »)");
        good = false;
    }
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const int count = static_cast<int>(pages[p].lines.size());
        if (count != page_lines) {
            refuse(refusals, file, pages[p].separator_line,
                   "page " + std::to_string(p + 1) + " : " + std::to_string(count) +
                       " lignes au lieu de " + std::to_string(page_lines) +
                       " (les lignes vides comptent)");
            good = false;
        }
    }
    return good;
}

// Encodes one line into the file, or refuses it; limit is in characters.
void add_text_line(const SourceLine& line, bool arrows, int limit, const std::string& what,
                   const std::string& file, std::string* bytes, Refusals* refusals) {
    std::string encoded;
    std::string reason;
    if (!encode_line(line.text, arrows, &encoded, &reason)) {
        refuse(refusals, file, line.number, reason);
        return;
    }
    if (static_cast<int>(encoded.size()) > limit) {
        refuse(refusals, file, line.number,
               what + " de " + std::to_string(encoded.size()) + " caractères, " +
                   std::to_string(limit) + " au plus");
        return;
    }
    bytes->append(encoded);
    bytes->push_back('\n');
}

// A help line with a wide gap between two texts is a table's row, read by a screen reader
// row by row across both columns. Blanks before the text (an indent) are no gap.
bool holds_two_columns(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first != std::string_view::npos && text.find("   ", first) < text.find_last_not_of(' ');
}

int last_line_number(const std::vector<SourceLine>& lines) {
    return lines.empty() ? 1 : lines.back().number;
}

// Sorting and duplicate key of a name: letters without accents or case, with spaces and hyphens
// as word breaks and apostrophes and points ignored, as a dictionary orders names.
std::u32string name_key(std::string_view utf8) {
    std::u32string key;
    int index = 0;
    const int length = static_cast<int>(utf8.size());
    while (index < length) {
        char32_t code = utf8_decode(utf8.data(), length, &index);
        if (code >= U'A' && code <= U'Z') {
            code += 0x20;
        } else if (code >= 0xC0 && code <= 0xDE && code != 0xD7) {
            code += 0x20;
        }
        static constexpr std::u32string_view accented[] = {
            U"aàâäáãå", U"cç", U"eéèêë", U"iîïíì", U"nñ", U"oôöóòõ", U"uûüúù", U"yÿý"};
        for (const std::u32string_view family : accented) {
            if (family.find(code) != std::u32string_view::npos) {
                code = family[0];
            }
        }
        if (code == U'æ') {
            key += U"ae";
        } else if (code == U'-' || code == U' ') {
            key += U' ';
        } else if (code != U'\'' && code != U'.') {
            key += code;
        }
    }
    return key;
}

struct Entry {
    int line;
    std::u32string key; // of the pen name
    std::u32string real_key;
    std::string pen_name; // code page 437
    std::string real_name;
    char pen_letter;
    char real_letter;
};

std::vector<std::string_view> split_fields(std::string_view text) {
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t bar = text.find('|');
        fields.push_back(trim(text.substr(0, bar)));
        if (bar == std::string_view::npos) {
            return fields;
        }
        text.remove_prefix(bar + 1);
    }
}

// Encodes a name field of a Lesson row; empty when refused.
std::string encode_name(std::string_view field, int limit, const std::string& what,
                        const SourceLine& line, const std::string& file, Refusals* refusals) {
    if (field.empty()) {
        refuse(refusals, file, line.number, what + " vide");
        return {};
    }
    std::string encoded;
    std::string reason;
    if (!encode_line(field, false, &encoded, &reason)) {
        refuse(refusals, file, line.number, what + ", " + reason);
        return {};
    }
    if (static_cast<int>(encoded.size()) > limit) {
        refuse(refusals, file, line.number,
               what + " « " + std::string(field) + " » de " +
                   std::to_string(character_count(field)) + " caractères, " +
                   std::to_string(limit) + " au plus");
        return {};
    }
    return encoded;
}

char article_letter(std::string_view field, const std::string& what, const SourceLine& line,
                    const std::string& file, Refusals* refusals) {
    if (field == "E" || field == "A") {
        return field[0];
    }
    refuse(refusals, file, line.number,
           "lettre " + what + " « " + std::string(field) +
               " » : E (« de » devant le nom) ou A (« d' » devant une voyelle ou un h muet)");
    return 0;
}

std::string lesson_line(const std::string& pen, const std::string& real, char pen_letter,
                        char real_letter) {
    std::string line = pen;
    line.resize(real_name_column, static_cast<char>(lesson_filler));
    line += real;
    line.resize(pen_letter_column, static_cast<char>(lesson_filler));
    line += pen_letter;
    line += real_letter;
    line += '\n';
    return line;
}

bool read_file(const std::string& path, std::string* contents) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    contents->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes through a temporary file and a rename, so that a failed write never leaves a half
// file; a file that already holds the bytes is left alone, so that nothing rebuilds for it.
bool write_file(const std::string& path, const std::string& contents) {
    std::string existing;
    if (read_file(path, &existing) && existing == contents) {
        return true;
    }
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

bool help_title_fits(int length) {
    const int first = 40 - length / 2;
    return first >= 6 && first + length - 1 <= 73;
}

std::string build_guide(std::string_view source, const std::string& file_name, Refusals* refusals) {
    const std::vector<SourceLine> lines = split_lines(source);
    const std::vector<Page> pages = split_pages(lines);
    check_page_shape(pages, guide_pages, guide_page_lines, last_line_number(lines), file_name,
                     refusals);
    std::string bytes;
    for (const Page& page : pages) {
        for (const SourceLine& line : page.lines) {
            add_text_line(line, false, guide_line_limit, "ligne", file_name, &bytes, refusals);
        }
    }
    return bytes;
}

std::string build_help(std::string_view source, const std::string& file_name, Refusals* refusals) {
    const std::vector<SourceLine> lines = split_lines(source);
    const std::vector<Page> pages = split_pages(lines);
    check_page_shape(pages, help_pages, help_page_lines, last_line_number(lines), file_name,
                     refusals);
    std::string bytes;
    for (const Page& page : pages) {
        for (std::size_t k = 0; k < page.lines.size(); ++k) {
            const SourceLine& line = page.lines[k];
            if (k == 0) {
                std::string encoded;
                std::string reason;
                if (!encode_line(line.text, false, &encoded, &reason)) {
                    refuse(refusals, file_name, line.number, reason);
                } else if (!help_title_fits(static_cast<int>(encoded.size()))) {
                    refuse(refusals, file_name, line.number,
                           "titre de " + std::to_string(encoded.size()) +
                               " caractères : centré, il sortirait du cadre (68 au plus)");
                } else {
                    bytes += encoded;
                    bytes += '\n';
                }
            } else if (k == 1) {
                add_text_line(line, false, help_subtitle_limit, "sous-titre", file_name, &bytes,
                              refusals);
            } else if (holds_two_columns(line.text)) {
                refuse(refusals, file_name, line.number,
                       "deux colonnes (trois blancs ou plus entre deux textes) : un lecteur "
                       "d'écran lit la page ligne par ligne et mêlerait les colonnes ; une chose "
                       "par ligne, ou deux séparées par « ; »");
            } else {
                add_text_line(line, true, help_body_limit, "ligne", file_name, &bytes, refusals);
            }
        }
    }
    return bytes;
}

std::string build_lesson(std::string_view source, const std::string& file_name,
                         Refusals* refusals) {
    const std::vector<SourceLine> lines = split_lines(source);
    bool have_header = false;
    std::string header;
    std::vector<Entry> entries;
    int entry_rows = 0;
    for (const SourceLine& line : lines) {
        if (trim(line.text).empty() || line.text.front() == '#') {
            continue;
        }
        const std::vector<std::string_view> fields = split_fields(line.text);
        if (!have_header) {
            have_header = true;
            if (fields.size() != 2) {
                refuse(refusals, file_name, line.number,
                       "la première ligne du tableau est l'en-tête : deux colonnes, le titre des "
                       "pseudonymes et celui des vrais noms");
                continue;
            }
            const std::string pen = encode_name(fields[0], pen_name_limit, "titre des pseudonymes",
                                                line, file_name, refusals);
            const std::string real = encode_name(fields[1], real_name_limit, "titre des vrais noms",
                                                 line, file_name, refusals);
            header = pen;
            header.resize(real_name_column, ' ');
            header += real;
            header += '\n';
            continue;
        }
        ++entry_rows;
        if (fields.size() != 4) {
            refuse(refusals, file_name, line.number,
                   std::to_string(fields.size()) +
                       " colonnes au lieu de 4 : pseudonyme | vrai nom | lettre | lettre");
            continue;
        }
        const std::size_t before = refusals->size();
        Entry entry{line.number, name_key(fields[0]), {}, {}, {}, 0, 0};
        entry.pen_name =
            encode_name(fields[0], pen_name_limit, "pseudonyme", line, file_name, refusals);
        entry.real_name =
            encode_name(fields[1], real_name_limit, "vrai nom", line, file_name, refusals);
        entry.pen_letter = article_letter(fields[2], "du pseudonyme", line, file_name, refusals);
        entry.real_letter = article_letter(fields[3], "du vrai nom", line, file_name, refusals);
        entry.real_key = name_key(fields[1]);
        // Names are compared through their keys: two names that differ only by an accent or a
        // capital would be two identical answers on the screen.
        for (const Entry& other : entries) {
            if (other.key == entry.key) {
                refuse(refusals, file_name, line.number,
                       "pseudonyme « " + std::string(fields[0]) + " » déjà donné ligne " +
                           std::to_string(other.line));
            }
            if (other.real_key == entry.real_key) {
                refuse(refusals, file_name, line.number,
                       "vrai nom « " + std::string(fields[1]) + " » déjà donné ligne " +
                           std::to_string(other.line));
            }
        }
        if (refusals->size() == before) {
            entries.push_back(entry);
        }
    }
    if (!have_header) {
        refuse(refusals, file_name, last_line_number(lines),
               "aucune ligne de tableau : il faut l'en-tête puis les entrées");
    }
    if (entry_rows != lesson_entries) {
        refuse(refusals, file_name, last_line_number(lines),
               std::to_string(lesson_entries) + " entrées attendues, " +
                   std::to_string(entry_rows) + " trouvées");
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.key < b.key; });
    std::string bytes = header;
    for (const Entry& entry : entries) {
        bytes += lesson_line(entry.pen_name, entry.real_name, entry.pen_letter, entry.real_letter);
    }
    return bytes;
}

bool generate_data_files(const std::string& source_dir, const std::string& output_dir,
                         Refusals* refusals) {
    struct Job {
        const char* source;
        const char* data;
        std::string (*build)(std::string_view, const std::string&, Refusals*);
    };
    static constexpr Job jobs[] = {{guide_source_name, guide_data_name, build_guide},
                                   {help_source_name, help_data_name, build_help},
                                   {lesson_source_name, lesson_data_name, build_lesson}};
    const std::size_t before = refusals->size();
    std::string outputs[3];
    for (int j = 0; j < 3; ++j) {
        const std::string path = source_dir + "/" + jobs[j].source;
        std::string source;
        if (!read_file(path, &source)) {
            refuse(refusals, path, 0, "fichier introuvable ou illisible");
            continue;
        }
        outputs[j] = jobs[j].build(source, path, refusals);
    }
    if (refusals->size() != before) {
        return false;
    }
    for (int j = 0; j < 3; ++j) {
        const std::string path = output_dir + "/" + jobs[j].data;
        if (!write_file(path, outputs[j])) {
            refuse(refusals, path, 0, "écriture impossible");
        }
    }
    return refusals->size() == before;
}

std::string format_refusal(const Refusal& refusal) {
    if (refusal.line <= 0) {
        return refusal.file + ": " + refusal.reason;
    }
    return refusal.file + ":" + std::to_string(refusal.line) + ": " + refusal.reason;
}
