/*
 * Runs the command line of a teacher's tool that sets up a class's folder. class_tool_main answers
 * --help and --version itself, or finds the subcommand by name in a table and ends the program
 * with the status its function returns. The subcommand's function only reads and checks its
 * arguments, then hands them to prepare_class_folder, which does the work. Messages pass through
 * class_tool_tell, whose first argument chooses the error stream or the normal one.
 */
#include "shell/class_tool.h"

#include "console/cp437_text.h"
#include "platform/console_stream.h"
#include "platform/platform.h"
#include "platform/program_exit.h"
#include "shell/class_folder.h"

#include "korvane_version.h"

#include <cstring>

namespace {

// A subcommand: its name, what follows it, the line that the tool's help gives it, its own help
// and what runs it with the arguments after its name. Texts are code page 437.
struct ClassToolCommand {
    const char* name;
    const char* arguments;
    const char* summary;
    const char* details;
    // argc and argv start after the subcommand's name, so argc may be 0; the result becomes the
    // tool's exit status.
    int (*run)(int argc, char** argv);
};

// Declared ahead because the table below holds its address, while its body needs functions that
// come after the table.
int run_prepare(int argc, char** argv);

// The general help, the dispatch and the list shown for an unknown subcommand all walk this table,
// so a new row reaches all three. The messages in run_prepare spell out "preparer" themselves and
// must follow a change of name.
const ClassToolCommand class_tool_commands[] = {
    {"preparer", "DOSSIER [--groupe GROUPE]",
     "fait (ou répare) le dossier d'une classe, partagé par le groupe des élèves"_cp,
     "Fait du dossier DOSSIER (nouveau ou déjà là) le dossier d'une classe :\n"
     "  - les trois fichiers de KORVANE (le Guide, l'aide, la Leçon), copiés de ceux\n"
     "    du programme installé là où ils manquent ; ceux qui sont là sont gardés ;\n"
     "  - KORVANE.INI, les réglages de la classe, chacun écrit, expliqué et à non ;\n"
     "    celui qui est là est gardé ;\n"
     "  - le dossier au groupe GROUPE (sans --groupe : le groupe qu'il a), modifiable\n"
     "    par le groupe, setgid et sticky : ce qu'un élève y crée reste au groupe et\n"
     "    modifiable par la classe, et nul n'y efface le fichier d'un autre ;\n"
     "  - les fiches de notes (*.SCR, le fichier de KORVANE.INI) qu'une version\n"
     "    précédente a laissées non modifiables par le groupe le deviennent.\n"
     "Il dit ce qu'il a fait, puis ce qui reste à faire.\n"_cp,
     run_prepare},
};
constexpr int class_tool_command_count = sizeof class_tool_commands / sizeof class_tool_commands[0];

constexpr const char tool_name[] = "korvane-classe";

void print_help(bool error) {
    class_tool_tell(error, "Usage : korvane-classe SOUS-COMMANDE [ARGUMENTS...]\n"
                           "Le dossier d'une classe pour KORVANE, tenu par l'enseignant.\n"
                           "\n"
                           "Sous-commandes :\n"_cp);
    for (const ClassToolCommand& command : class_tool_commands) {
        class_tool_tell(error, "  %s %s\n", command.name, command.arguments);
        class_tool_tell(error, "      ");
        // The summary is itself the format here, as the details are in print_command_help, so a
        // "%s" written in either would be read as a place for a name.
        class_tool_tell(error, command.summary);
        class_tool_tell(error, "\n");
    }
    class_tool_tell(error, "\n"
                           "  korvane-classe SOUS-COMMANDE --help   l'aide d'une sous-commande\n"
                           "  korvane-classe --version              la version\n"
                           "Le manuel : man korvane-classe\n"_cp);
}

void print_command_help(const ClassToolCommand& command, bool error) {
    class_tool_tell(error, "Usage : korvane-classe %s %s\n", command.name, command.arguments);
    class_tool_tell(error, command.details);
}

// What was asked for must have reached its reader; if not, the run failed, and says so.
[[noreturn]] void end_after_output(int status) {
    if (console_output_failed()) {
        console_report_output_failure();
        program_exit(class_tool_output_failed);
    }
    program_exit(status);
}

// A bad command line: what is wrong, and where the help is.
int refuse_command_line(const char* format, const char* argument, const char* command) {
    class_tool_tell(true, "korvane-classe : ");
    // argument fills the format's "%s"; callers whose message has none pass nullptr.
    class_tool_tell(true, format, argument);
    if (command != nullptr) {
        class_tool_tell(true, " (korvane-classe %s --help)\n", command);
    } else {
        class_tool_tell(true, " (korvane-classe --help)\n");
    }
    return class_tool_usage;
}

// korvane-classe preparer DOSSIER [--groupe GROUPE | --groupe=GROUPE]
int run_prepare(int argc, char** argv) {
    const char* folder = nullptr;
    const char* group = nullptr;
    constexpr char group_option[] = "--groupe";
    constexpr int group_option_length = sizeof group_option - 1;
    for (int i = 0; i < argc; ++i) {
        const char* argument = argv[i];
        // The character after the 8 of "--groupe" must end the word or be '=': "--groupes" is not
        // taken for the option and falls through to the unknown ones.
        const bool group_given =
            std::strncmp(argument, group_option, group_option_length) == 0 &&
            (argument[group_option_length] == 0 || argument[group_option_length] == '=');
        if (group_given && group != nullptr) {
            return refuse_command_line("--groupe est donné deux fois."_cp, nullptr, "preparer");
        }
        if (group_given && argument[group_option_length] == '=') {
            // Points into argv just past the '='. "--groupe=" gives an empty name, not nullptr, so
            // a repeated option is still noticed and the check after the loop refuses it.
            group = argument + group_option_length + 1;
        } else if (group_given) {
            if (i + 1 == argc) {
                return refuse_command_line("--groupe demande le nom d'un groupe."_cp, nullptr,
                                           "preparer");
            }
            // Takes the next word whatever it looks like, even with a leading dash, and steps over
            // it so that it isn't read again as the folder.
            group = argv[++i];
        } else if (argument[0] == '-' && argument[1] != 0) {
            return refuse_command_line("option « %s » inconnue."_cp, argument, "preparer");
        } else if (folder != nullptr) {
            return refuse_command_line("un seul dossier à la fois (« %s » en plus)."_cp, argument,
                                       "preparer");
        } else {
            folder = argument;
        }
    }
    if (group != nullptr && group[0] == 0) {
        return refuse_command_line("--groupe demande le nom d'un groupe."_cp, nullptr, "preparer");
    }
    // An empty argument counts as a folder inside the loop, so both cases, none given and an empty
    // one, are refused here.
    if (folder == nullptr || folder[0] == 0) {
        return refuse_command_line("nommez le dossier de la classe."_cp, nullptr, "preparer");
    }
    return prepare_class_folder(folder, group);
}

} // namespace

// Writes format, putting first, second and third in turn where "%s" stands. The text and the names
// go to different console functions, since names are in the system's bytes and the text is not.
// Any other '%' is copied as it is; a "%s" with a null name, or beyond the third, writes nothing.
void class_tool_tell(bool error, const char* format, const char* first, const char* second,
                     const char* third) {
    const char* const names[] = {first, second, third};
    int next_name = 0;
    char piece[256];
    int used = 0;
    // Ends the gathered text with a zero, writes it if there is any, and empties the buffer for
    // what follows.
    auto write_piece = [&] {
        piece[used] = 0;
        if (used > 0) {
            error ? console_write_error(piece) : console_write(piece);
        }
        used = 0;
    };
    for (const char* at = format; *at != 0; ++at) {
        if (at[0] == '%' && at[1] == 's') {
            // The text before the name must go out first, or the name would appear ahead of it.
            write_piece();
            const char* name = next_name < 3 ? names[next_name++] : nullptr;
            if (name != nullptr) {
                error ? console_write_error_system(name) : console_write_system(name);
            }
            ++at;
            continue;
        }
        // One byte of the 256 is kept for the final zero, so a long text goes out in pieces of 255
        // characters.
        if (used == static_cast<int>(sizeof piece) - 1) {
            write_piece();
        }
        piece[used++] = *at;
    }
    write_piece();
}

void class_tool_main(int argc, char** argv) {
    platform_start_tool();
    if (argc < 2) {
        print_help(true);
        // The lines below rely on program_exit not returning: without a subcommand, argv[1] is no
        // usable string.
        program_exit(class_tool_usage);
    }
    const char* asked = argv[1];
    if (std::strcmp(asked, "--help") == 0) {
        print_help(false);
        end_after_output(class_tool_done);
    }
    if (std::strcmp(asked, "--version") == 0) {
        console_write(tool_name);
        console_write(" " KORVANE_VERSION "\n");
        end_after_output(class_tool_done);
    }
    for (const ClassToolCommand& command : class_tool_commands) {
        if (std::strcmp(asked, command.name) != 0) {
            continue;
        }
        // Looks for --help among all the arguments before running anything, so "preparer DOSSIER
        // --help" shows the help and leaves the folder alone. Even "--groupe --help" is a request
        // for help, not a group's name.
        for (int i = 2; i < argc; ++i) {
            if (std::strcmp(argv[i], "--help") == 0) {
                print_command_help(command, false);
                end_after_output(class_tool_done);
            }
        }
        program_exit(command.run(argc - 2, argv + 2));
    }
    if (asked[0] == '-') {
        program_exit(refuse_command_line("option « %s » inconnue."_cp, asked, nullptr));
    }
    class_tool_tell(
        true, "korvane-classe : sous-commande « %s » inconnue ; les sous-commandes :"_cp, asked);
    // Continues the line begun above: the first name follows a space, later ones a comma. With the
    // one row of the table it reads "les sous-commandes : preparer. (korvane-classe --help)".
    for (int i = 0; i < class_tool_command_count; ++i) {
        class_tool_tell(true, i == 0 ? " %s" : ", %s", class_tool_commands[i].name);
    }
    class_tool_tell(true, ". (korvane-classe --help)\n");
    program_exit(class_tool_usage);
}
