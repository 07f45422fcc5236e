// korvane-datagen SOURCES OUTPUT: writes KORVANE.GDE, KORVANE.AID and KORVANE.LCN into OUTPUT
// from guide.txt, aide.txt and lecon.txt in SOURCES, or refuses with file, line and reason.
#include "datagen.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage : %s DOSSIER_DES_SOURCES DOSSIER_DES_FICHIERS\n"
                     "  exemple : %s data/source data\n",
                     argv[0], argv[0]);
        return 2;
    }
    Refusals refusals;
    if (!generate_data_files(argv[1], argv[2], &refusals)) {
        for (const Refusal& refusal : refusals) {
            std::fprintf(stderr, "%s\n", format_refusal(refusal).c_str());
        }
        std::fprintf(stderr, "%zu problème(s) : aucun fichier n'a été écrit.\n", refusals.size());
        return 1;
    }
    return 0;
}
