// The generator on small sources written here: what it refuses, and the bytes it writes.
#include "datagen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

std::string join(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// A note, then pages of numbered lines. Content line k (1-based) of page p stands on file line
// 2 + (p - 1) * (lines + 1) + k.
Lines paged_source(int pages, int lines) {
    Lines source = {"Note pour celui qui écrit."};
    for (int p = 1; p <= pages; ++p) {
        source.push_back("==== Page " + std::to_string(p));
        for (int k = 1; k <= lines; ++k) {
            source.push_back("Texte " + std::to_string(p) + "." + std::to_string(k));
        }
    }
    return source;
}

int paged_line(int page, int k, int lines) {
    return 2 + (page - 1) * (lines + 1) + k;
}
int guide_line(int page, int k) {
    return paged_line(page, k, guide_page_lines);
}
int help_line(int page, int k) {
    return paged_line(page, k, help_page_lines);
}
std::size_t guide_index(int page, int k) {
    return static_cast<std::size_t>(guide_line(page, k) - 1);
}
std::size_t help_index(int page, int k) {
    return static_cast<std::size_t>(help_line(page, k) - 1);
}

// Comment, header, then 150 entries "Nom 001 | Vrai 001 | E | E" on file lines 3 to 152.
Lines lesson_source() {
    Lines source = {"# la Leçon", "Pseudonymes | Vrais Noms"};
    for (int n = 1; n <= lesson_entries; ++n) {
        char number[4];
        std::snprintf(number, sizeof number, "%03d", n);
        source.push_back(std::string("Nom ") + number + " | Vrai " + number + " | E | E");
    }
    return source;
}
std::size_t entry_index(int n) {
    return static_cast<std::size_t>(n + 1);
}
int entry_line(int n) {
    return n + 2;
}

enum class Kind { guide, help, lesson };

std::string build(Kind kind, const std::string& source, Refusals* refusals) {
    switch (kind) {
    case Kind::guide:
        return build_guide(source, "guide.txt", refusals);
    case Kind::help:
        return build_help(source, "aide.txt", refusals);
    case Kind::lesson:
        break;
    }
    return build_lesson(source, "lecon.txt", refusals);
}

Lines base_source(Kind kind) {
    switch (kind) {
    case Kind::guide:
        return paged_source(guide_pages, guide_page_lines);
    case Kind::help:
        return paged_source(help_pages, help_page_lines);
    case Kind::lesson:
        break;
    }
    return lesson_source();
}

struct RefusalCase {
    const char* what;
    Kind kind;
    std::function<void(Lines&)> spoil;
    int line;
    const char* reason; // a part of the reason
};

TEST(Datagen, RefusesWhatTheProgramCouldNotShow) {
    const std::string long_guide(guide_line_limit + 1, 'g');
    const RefusalCase cases[] = {
        {"capital A with grave", Kind::guide, [](Lines& s) { s[guide_index(1, 1)] = "À bientôt"; },
         guide_line(1, 1), "les majuscules accentuées s'écrivent sans accent"},
        {"capital E with circumflex", Kind::lesson,
         [](Lines& s) { s[entry_index(4)] = "Êve | Vrai 004 | A | E"; }, entry_line(4),
         "absent de la code page 437"},
        {"oe ligature", Kind::guide, [](Lines& s) { s[guide_index(2, 3)] = "une œuvre"; },
         guide_line(2, 3), "écrire oe"},
        {"curly apostrophe", Kind::help, [](Lines& s) { s[help_index(1, 5)] = "l’aide"; },
         help_line(1, 5), "apostrophe droite"},
        {"tab", Kind::guide, [](Lines& s) { s[guide_index(3, 2)] = "a\tb"; }, guide_line(3, 2),
         "tabulation"},
        {"section sign, a control byte in code page 437", Kind::guide,
         [](Lines& s) { s[guide_index(3, 4)] = "voir § 2"; }, guide_line(3, 4), "contrôle"},
        {"arrow in the Guide", Kind::guide, [](Lines& s) { s[guide_index(4, 1)] = "F6 → suite"; },
         guide_line(4, 1), "flèches"},
        {"arrow in a help title", Kind::help, [](Lines& s) { s[help_index(2, 1)] = "↑ Titre"; },
         help_line(2, 1), "flèches"},
        {"arrow in a help subtitle", Kind::help,
         [](Lines& s) { s[help_index(2, 2)] = "Sous-titre ←"; }, help_line(2, 2), "flèches"},
        {"superscript two, shown as an arrow", Kind::guide,
         [](Lines& s) { s[guide_index(5, 5)] = "10 m²"; }, guide_line(5, 5), "0xFD"},
        {"filler square in a name", Kind::lesson,
         [](Lines& s) { s[entry_index(9)] = "Nom■009 | Vrai 009 | E | E"; }, entry_line(9), "0xFE"},
        {"broken UTF-8", Kind::guide, [](Lines& s) { s[guide_index(6, 6)] = "caf\xE9"; },
         guide_line(6, 6), "UTF-8"},
        {"Guide line over 62", Kind::guide, [&](Lines& s) { s[guide_index(7, 12)] = long_guide; },
         guide_line(7, 12), "63 caractères, 62 au plus"},
        {"help title that centred leaves the box", Kind::help,
         [](Lines& s) { s[help_index(3, 1)] = std::string(69, 't'); }, help_line(3, 1),
         "titre de 69"},
        {"help subtitle over 54", Kind::help,
         [](Lines& s) { s[help_index(3, 2)] = std::string(help_subtitle_limit + 1, 's'); },
         help_line(3, 2), "sous-titre de 55"},
        {"help body line over 67", Kind::help,
         [](Lines& s) { s[help_index(6, 15)] = std::string(help_body_limit + 1, 'b'); },
         help_line(6, 15), "68 caractères, 67 au plus"},
        {"help body line in two columns", Kind::help,
         [](Lines& s) { s[help_index(1, 4)] = "F1  Aide : cette page   F6  Guide"; },
         help_line(1, 4), "deux colonnes"},
        {"Guide page one line short", Kind::guide,
         [](Lines& s) { s.erase(s.begin() + static_cast<long>(guide_index(2, 5))); },
         guide_line(2, 0), "page 2 : 11 lignes au lieu de 12"},
        {"help page one line long", Kind::help,
         [](Lines& s) { s.insert(s.begin() + static_cast<long>(help_index(4, 1)), ""); },
         help_line(4, 0), "page 4 : 16 lignes au lieu de 15"},
        {"Guide with nine pages", Kind::guide,
         [](Lines& s) { s.resize(static_cast<std::size_t>(guide_line(10, 0) - 1)); },
         guide_line(9, guide_page_lines), "10 pages attendues, 9 trouvées"},
        {"pen name over 21", Kind::lesson,
         [](Lines& s) { s[entry_index(7)] = std::string(22, 'p') + " | Vrai 007 | E | E"; },
         entry_line(7), "de 22 caractères, 21 au plus"},
        {"real name over 27", Kind::lesson,
         [](Lines& s) { s[entry_index(8)] = "Nom 008 | " + std::string(28, 'r') + " | E | E"; },
         entry_line(8), "de 28 caractères, 27 au plus"},
        {"accented pen name counts characters, not bytes", Kind::lesson,
         [](Lines& s) { s[entry_index(8)] = std::string(21, 'p') + "é | Vrai 008 | E | E"; },
         entry_line(8), "de 22 caractères, 21 au plus"},
        {"pen name repeated, but for case and accent", Kind::lesson,
         [](Lines& s) {
             s[entry_index(20)] = "NOM 00É | Vrai 020 | E | E";
             s[entry_index(5)] = "Nom 00e | Vrai 005 | E | E";
         },
         entry_line(20), "déjà donné ligne 7"},
        {"real name repeated", Kind::lesson,
         [](Lines& s) { s[entry_index(30)] = "Nom 030 | Vrai 003 | E | E"; }, entry_line(30),
         "vrai nom « Vrai 003 » déjà donné ligne 5"},
        {"lower-case article letter", Kind::lesson,
         [](Lines& s) { s[entry_index(11)] = "Nom 011 | Vrai 011 | e | E"; }, entry_line(11),
         "lettre du pseudonyme « e »"},
        {"other article letter", Kind::lesson,
         [](Lines& s) { s[entry_index(12)] = "Nom 012 | Vrai 012 | E | D"; }, entry_line(12),
         "lettre du vrai nom « D »"},
        {"empty real name", Kind::lesson,
         [](Lines& s) { s[entry_index(13)] = "Nom 013 |  | E | E"; }, entry_line(13),
         "vrai nom vide"},
        {"three columns", Kind::lesson,
         [](Lines& s) { s[entry_index(14)] = "Nom 014 | Vrai 014 | EE"; }, entry_line(14),
         "3 colonnes au lieu de 4"},
        {"149 entries", Kind::lesson, [](Lines& s) { s.pop_back(); }, entry_line(149),
         "150 entrées attendues, 149 trouvées"},
        {"header missing", Kind::lesson, [](Lines& s) { s.erase(s.begin() + 1); }, 2, "en-tête"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        Lines source = base_source(c.kind);
        c.spoil(source);
        Refusals refusals;
        build(c.kind, join(source), &refusals);
        ASSERT_FALSE(refusals.empty());
        EXPECT_EQ(refusals[0].line, c.line) << refusals[0].reason;
        EXPECT_NE(refusals[0].reason.find(c.reason), std::string::npos) << refusals[0].reason;
        const char* file = c.kind == Kind::guide  ? "guide.txt"
                           : c.kind == Kind::help ? "aide.txt"
                                                  : "lecon.txt";
        EXPECT_EQ(refusals[0].file, file);
    }
}

TEST(Datagen, UnspoiledSourcesAreAccepted) {
    for (const Kind kind : {Kind::guide, Kind::help, Kind::lesson}) {
        Refusals refusals;
        build(kind, join(base_source(kind)), &refusals);
        EXPECT_TRUE(refusals.empty()) << format_refusal(refusals[0]);
    }
}

TEST(Datagen, LessonLinesHaveTheFixedColumnsAndAreSortedByPenName) {
    Lines source = lesson_source();
    // Out of order on purpose, with accents, capitals and hyphens that a dictionary ignores.
    source[entry_index(1)] = "Zep | Philippe Chappuis | E | E";
    source[entry_index(2)] = "Édith Piaf | Édith Gassion | A | A";
    source[entry_index(3)] = "   Alain Souchon   |   Alain Kienast | A | A";
    source[entry_index(4)] = "Alain-Fournier | Henri-Alban Fournier | A | A";
    source[entry_index(5)] = "Alain | Émile Chartier | A | A";
    source[entry_index(6)] = "ecole | Vrai 006 | A | E";
    source[entry_index(7)] =
        std::string(pen_name_limit, 'P') + " | " + std::string(real_name_limit, 'R') + " | E | A";
    Refusals refusals;
    const std::string bytes = build_lesson(join(source) + "\n# fin\n", "lecon.txt", &refusals);
    ASSERT_TRUE(refusals.empty()) << format_refusal(refusals[0]);

    Lines lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(bytes.substr(start, end - start));
    }
    EXPECT_EQ(start, bytes.size()) << "every line ends with LF";
    ASSERT_EQ(lines.size(), 151u);
    EXPECT_EQ(lines[0], "Pseudonymes" + std::string(11, ' ') + "Vrais Noms");

    const std::string fill = "\xFE";
    auto entry = [&](const std::string& pen, const std::string& real, const char* letters) {
        std::string line = pen;
        while (line.size() < 22) {
            line += fill;
        }
        line += real;
        while (line.size() < 64) {
            line += fill;
        }
        return line + letters;
    };
    EXPECT_EQ(lines[1], entry("Alain", "\x90mile Chartier", "AA"));
    EXPECT_EQ(lines[2], entry("Alain-Fournier", "Henri-Alban Fournier", "AA"));
    EXPECT_EQ(lines[3], entry("Alain Souchon", "Alain Kienast", "AA"));
    EXPECT_EQ(lines[4], entry("ecole", "Vrai 006", "AE"));
    EXPECT_EQ(lines[5], entry("\x90"
                              "dith Piaf",
                              "\x90"
                              "dith Gassion",
                              "AA"));
    EXPECT_EQ(lines[6], entry("Nom 008", "Vrai 008", "EE"));
    EXPECT_EQ(lines[148], entry("Nom 150", "Vrai 150", "EE"));
    EXPECT_EQ(lines[149], entry(std::string(21, 'P'), std::string(27, 'R'), "EA"))
        << "a name of the largest size still leaves one filler before the next field";
    EXPECT_EQ(lines[150], entry("Zep", "Philippe Chappuis", "EE"));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].size(), 66u) << i;
    }
}

TEST(Datagen, GuideAndHelpKeepTheirLinesAndTurnArrowsIntoGlyphsOnlyInHelpText) {
    Lines guide = paged_source(guide_pages, guide_page_lines);
    guide[0] = "\xEF\xBB\xBF"
               "Note : « ==== » au milieu d'une ligne ne sépare rien.";
    guide[guide_index(1, 1)] = "  Leçon à lire\r";
    guide[guide_index(1, 2)] = "";
    guide[guide_index(1, 3)] = std::string(guide_line_limit, 'g') + "   ";
    Refusals refusals;
    const std::string guide_bytes = build_guide(join(guide), "guide.txt", &refusals);
    ASSERT_TRUE(refusals.empty()) << format_refusal(refusals[0]);
    const std::string guide_start =
        "  Le\x87on \x85 lire\n\n" + std::string(62, 'g') + "\nTexte 1.4\n";
    EXPECT_EQ(guide_bytes.substr(0, guide_start.size()), guide_start);
    EXPECT_EQ(std::count(guide_bytes.begin(), guide_bytes.end(), '\n'), 120);

    Lines help = paged_source(help_pages, help_page_lines);
    help[help_index(1, 1)] = std::string(68, 't'); // centred from column 6 to 73
    help[help_index(1, 2)] = std::string(help_subtitle_limit, 's');
    help[help_index(1, 3)] = "← → ↑ ↓ : déplacer le choix" + std::string(40, '.');
    // An indent, two blanks after a key's name, blanks after the text: one column all the same.
    help[help_index(1, 4)] = "    F1  Aide   ";
    const std::string help_bytes = build_help(join(help), "aide.txt", &refusals);
    ASSERT_TRUE(refusals.empty()) << format_refusal(refusals[0]);
    const std::string help_start = std::string(68, 't') + "\n" + std::string(54, 's') +
                                   "\n\xFD \xFC \xFA \xFB : d\x82placer le choix" +
                                   std::string(40, '.') + "\n    F1  Aide\nTexte 1.5\n";
    EXPECT_EQ(help_bytes.substr(0, help_start.size()), help_start);
    EXPECT_EQ(std::count(help_bytes.begin(), help_bytes.end(), '\n'), 90);
}

TEST(Datagen, HelpTitleFitsWhenCentredInsideTheBox) {
    EXPECT_TRUE(help_title_fits(0));
    EXPECT_TRUE(help_title_fits(67));  // columns 7-73
    EXPECT_TRUE(help_title_fits(68));  // columns 6-73
    EXPECT_FALSE(help_title_fits(69)); // columns 6-74
}

} // namespace
