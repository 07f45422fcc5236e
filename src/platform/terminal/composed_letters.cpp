#include "platform/terminal/composed_letters.h"

namespace {

// The letters of Latin-1 and Latin Extended-A that a letter and one combining accent make, by
// accent: the n-th letter of bases with the accent is the n-th of composed.
struct AccentedLetters {
    char32_t accent;
    const char* bases;
    const char32_t* composed;
};

const AccentedLetters accented_letters[] = {
    {0x0300, "AEIOUaeiou", U"ÀÈÌÒÙàèìòù"},                             // grave
    {0x0301, "AEIOUYaeiouyCcLlNnRrSsZz", U"ÁÉÍÓÚÝáéíóúýĆćĹĺŃńŔŕŚśŹź"}, // acute
    {0x0302, "AEIOUaeiouCcGgHhJjSsWwYy", U"ÂÊÎÔÛâêîôûĈĉĜĝĤĥĴĵŜŝŴŵŶŷ"}, // circumflex
    {0x0303, "ANOanoIiUu", U"ÃÑÕãñõĨĩŨũ"},                             // tilde
    {0x0304, "AaEeIiOoUu", U"ĀāĒēĪīŌōŪū"},                             // macron
    {0x0306, "AaEeGgIiOoUu", U"ĂăĔĕĞğĬĭŎŏŬŭ"},                         // breve
    {0x0307, "CcEeGgIZz", U"ĊċĖėĠġİŻż"},                               // dot above
    {0x0308, "AEIOUaeiouyY", U"ÄËÏÖÜäëïöüÿŸ"},                         // diaeresis
    {0x030A, "AaUu", U"ÅåŮů"},                                         // ring above
    {0x030B, "OoUu", U"ŐőŰű"},                                         // double acute
    {0x030C, "CcDdEeLlNnRrSsTtZz", U"ČčĎďĚěĽľŇňŘřŠšŤťŽž"},             // caron
    {0x0327, "CcGgKkLlNnRrSsTt", U"ÇçĢģĶķĻļŅņŖŗŞşŢţ"},                 // cedilla
    {0x0328, "AaEeIiUu", U"ĄąĘęĮįŲų"},                                 // ogonek
};

} // namespace

bool letter_takes_accent(char32_t code) {
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

char32_t composed_letter(char32_t letter, char32_t accent) {
    if (!letter_takes_accent(letter)) {
        return 0;
    }
    for (const AccentedLetters& row : accented_letters) {
        if (row.accent != accent) {
            continue;
        }
        for (int i = 0; row.bases[i] != 0; ++i) {
            if (static_cast<char32_t>(row.bases[i]) == letter) {
                return row.composed[i];
            }
        }
    }
    return 0;
}
