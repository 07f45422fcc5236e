#include "shell/class_folder.h"

#include "console/cp437_text.h"
#include "platform/cp437.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/shared_folder.h"
#include "shell/class_tool.h"
#include "ui/class_settings.h"
#include "ui/data_files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int path_capacity = 4096;
constexpr int name_capacity = 256;
// What the tool writes: the teacher's files are read by the class, never changed by it.
constexpr unsigned teacher_file_mode = 0644;
// What a pupil's program writes there and the class shares: the score sheets.
constexpr const char score_file_ending[] = ".SCR";

// One change that the run makes, in the order it makes them.
enum class Change {
    make_folder,
    change_folder,
    copy_data,
    write_settings,
    share_read,
    share_write
};

struct PlannedChange {
    Change change;
    char name[name_capacity]; // the file's name in the folder; empty for the folder itself
    PathStatus before;
    bool told;
};

// What the run found that it leaves as it is, said in its report.
enum class Finding { data_same, data_own, link_kept, settings_kept, folder_right };

struct Found {
    Finding finding;
    char name[name_capacity];
    bool told;
};

// A school's class folder holds a few dozen files at most; beyond the tables' room the rest is
// left for the next run, which says so.
constexpr int most_changes = 256;
constexpr int most_findings = 64;
constexpr int most_settings_faults = 12;
constexpr int settings_fault_size = 240;
constexpr int members_shown = 12;

struct ClassFolder {
    char path[path_capacity];        // the folder, as a full path
    char data_folder[path_capacity]; // the installed data files' folder
    SystemUser user;
    SystemGroup group;
    unsigned owner; // whom the files the run makes are given to
    bool folder_exists;
    PathStatus folder_before;
    unsigned folder_mode; // what the folder's bits become
    PlannedChange changes[most_changes];
    int change_count;
    Found findings[most_findings];
    int finding_count;
    int more_changes; // needed beyond the table's room, and left for the next run
    // The INI's own score-sheet file, as a name of the folder (empty when it names none).
    char settings_score_file[name_capacity];
    char settings_faults[most_settings_faults][settings_fault_size];
    int settings_fault_count;
    bool settings_written; // KORVANE.INI is the tool's, written by this run
    int unshared_count;    // files that need changing but are not the user's
    int member_count;
    int member_column; // where the members' line has come to
    int error;         // the system's error of the failed change
};

ClassFolder work = {};

// What the template writes is gathered here before it goes to the disk in one piece.
struct SettingsText {
    char bytes[class_settings_most_bytes];
    int count;
    bool overflowed;
};

SettingsText settings_text = {};

void tell(const char* format, const char* first = nullptr, const char* second = nullptr,
          const char* third = nullptr) {
    class_tool_tell(false, format, first, second, third);
}

void complain(const char* format, const char* first = nullptr, const char* second = nullptr,
              const char* third = nullptr) {
    class_tool_tell(true, "korvane-classe : ");
    class_tool_tell(true, format, first, second, third);
}

// The bits as ls shows them: rwxrwsr-t.
void mode_text(unsigned mode, char* text) {
    const char* const letters = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i) {
        text[i] = (mode & (0400u >> i)) != 0 ? letters[i] : '-';
    }
    if ((mode & mode_setgid) != 0) {
        text[5] = text[5] == 'x' ? 's' : 'S';
    }
    if ((mode & mode_sticky) != 0) {
        text[8] = text[8] == 'x' ? 't' : 'T';
    }
    text[9] = 0;
}

// A path as a shell takes it back: quoted when it holds anything but the usual characters.
void shell_word(const char* text, char* out, int capacity) {
    bool plain = text[0] != 0;
    for (const char* at = text; *at != 0; ++at) {
        const unsigned char c = static_cast<unsigned char>(*at);
        plain = plain && (c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || std::strchr("/._-+,:@", c) != nullptr);
    }
    if (plain) {
        std::snprintf(out, static_cast<size_t>(capacity), "%s", text);
        return;
    }
    int used = 0;
    out[used++] = '\'';
    for (const char* at = text; *at != 0 && used + 5 < capacity; ++at) {
        if (*at == '\'') {
            std::memcpy(out + used, "'\\''", 4);
            used += 4;
        } else {
            out[used++] = *at;
        }
    }
    out[used++] = '\'';
    out[used] = 0;
}

const char* reason(int error) {
    return std::strerror(error);
}

bool is_refusal(int error) {
    return error == EPERM || error == EACCES || error == EROFS;
}

bool ends_with_score_ending(const char* name) {
    const size_t length = std::strlen(name);
    const size_t ending = sizeof score_file_ending - 1;
    if (length <= ending) {
        return false;
    }
    for (size_t i = 0; i < ending; ++i) {
        char c = name[length - ending + i];
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (c != score_file_ending[i]) {
            return false;
        }
    }
    return true;
}

void note(Finding finding, const char* name) {
    if (work.finding_count == most_findings) {
        return;
    }
    Found& found = work.findings[work.finding_count++];
    found.finding = finding;
    std::snprintf(found.name, sizeof found.name, "%s", name);
    found.told = false;
}

bool plan(Change change, const char* name, PathStatus before = {PathKind::missing, 0, 0, 0, 0}) {
    if (work.change_count == most_changes) {
        ++work.more_changes;
        return false;
    }
    PlannedChange& planned = work.changes[work.change_count++];
    planned.change = change;
    std::snprintf(planned.name, sizeof planned.name, "%s", name);
    planned.before = before;
    planned.told = false;
    return true;
}

// The folder's full path, also for one still to be made (its parent must be there then).
int find_folder(const char* given) {
    const PathStatus status = path_status(given);
    work.folder_before = status;
    if (status.kind == PathKind::missing && status.error != 0) {
        complain("« %s » : impossible d'y accéder (%s).\n"_cp, given, reason(status.error));
        return class_tool_not_allowed;
    }
    if (status.kind == PathKind::file) {
        complain("« %s » est un fichier, pas un dossier.\n"
                 "Nommez le dossier de la classe : un nouveau, ou un qui est déjà là.\n"_cp,
                 given);
        return class_tool_not_a_folder;
    }
    if (status.kind != PathKind::folder && status.kind != PathKind::missing) {
        complain("« %s » n'est pas un dossier.\n"
                 "Nommez le dossier de la classe : un nouveau, ou un qui est déjà là.\n"_cp,
                 given);
        return class_tool_not_a_folder;
    }
    work.folder_exists = status.kind == PathKind::folder;
    if (work.folder_exists) {
        if (!path_resolved(given, work.path, sizeof work.path)) {
            complain("« %s » : impossible d'en trouver le chemin complet.\n"_cp, given);
            return class_tool_not_allowed;
        }
        return class_tool_done;
    }
    // A new folder: its parent, and its own name after it.
    char parent[path_capacity];
    std::snprintf(parent, sizeof parent, "%s", given);
    int length = static_cast<int>(std::strlen(parent));
    while (length > 1 && parent[length - 1] == '/') {
        parent[--length] = 0;
    }
    char* slash = std::strrchr(parent, '/');
    char name[path_capacity];
    std::snprintf(name, sizeof name, "%s", slash != nullptr ? slash + 1 : parent);
    if (slash == parent) {
        parent[1] = 0;
    } else if (slash != nullptr) {
        *slash = 0;
    } else {
        std::snprintf(parent, sizeof parent, ".");
    }
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
        complain("« %s » n'est pas un dossier.\n"
                 "Nommez le dossier de la classe : un nouveau, ou un qui est déjà là.\n"_cp,
                 given);
        return class_tool_not_a_folder;
    }
    const PathStatus above = path_status(parent);
    char word[path_capacity];
    shell_word(parent, word, sizeof word);
    if (above.kind == PathKind::missing) {
        complain("le dossier « %s », où faire celui de la classe, n'existe pas.\n"
                 "Créez-le d'abord (mkdir -p %s), ou nommez un autre dossier.\n"_cp,
                 parent, word);
        return class_tool_not_a_folder;
    }
    if (above.kind != PathKind::folder) {
        complain("« %s » n'est pas un dossier : on ne peut pas y faire celui de la classe.\n"
                 "Nommez un autre dossier.\n"_cp,
                 parent);
        return class_tool_not_a_folder;
    }
    const int refused = folder_refuses_new_names(parent);
    if (refused != 0) {
        complain("vous ne pouvez pas créer de dossier dans « %s » (%s).\n"
                 "Choisissez un dossier à vous, ou demandez à l'administrateur (sudo).\n"_cp,
                 parent, reason(refused));
        return class_tool_not_allowed;
    }
    char resolved[path_capacity];
    if (!path_resolved(parent, resolved, sizeof resolved) ||
        std::snprintf(work.path, sizeof work.path, "%s%s%s", resolved,
                      std::strcmp(resolved, "/") == 0 ? "" : "/",
                      name) >= static_cast<int>(sizeof work.path)) {
        complain("« %s » : impossible d'en trouver le chemin complet.\n"_cp, given);
        return class_tool_not_allowed;
    }
    work.folder_before.group = above.group;
    work.folder_before.mode = above.mode;
    return class_tool_done;
}

// The group that the folder is given: the one named, or the one it has (a new folder takes its
// parent's when the parent is setgid, the user's otherwise).
int find_group(const char* group_name) {
    if (group_name != nullptr) {
        work.group = group_named(group_name);
        if (!work.group.found) {
            char word[name_capacity];
            shell_word(group_name, word, sizeof word);
            complain("le groupe « %s » n'existe pas.\n"
                     "Créez-le (sudo addgroup %s), ou nommez un groupe qui existe (la liste :\n"
                     "getent group).\n"_cp,
                     group_name, word);
            return class_tool_no_group;
        }
    } else if (work.folder_exists) {
        work.group = group_numbered(work.folder_before.group);
    } else {
        const bool inherits = (work.folder_before.mode & mode_setgid) != 0;
        work.group = group_numbered(inherits ? work.folder_before.group : work.user.group);
    }
    const GroupMembership membership = group_membership(work.group.id);
    if (membership == GroupMembership::listed) {
        complain("vous êtes entré dans le groupe « %s » après le début de cette session,\n"
                 "qui n'y est pas encore. Reconnectez-vous (ou lancez « newgrp %s »), puis\n"
                 "relancez.\n"_cp,
                 work.group.name, work.group.name);
        return class_tool_not_in_group;
    }
    if (membership == GroupMembership::not_member) {
        char word[name_capacity];
        shell_word(work.group.name, word, sizeof word);
        complain("vous n'êtes pas dans le groupe « %s ».\n"
                 "Seuls ses membres (ou l'administrateur, avec sudo) peuvent lui donner un\n"
                 "dossier. Pour y entrer :\n"
                 "  sudo adduser %s %s\n"
                 "puis reconnectez-vous.\n"_cp,
                 work.group.name, work.user.name, word);
        return class_tool_not_in_group;
    }
    return class_tool_done;
}

// Whom the new files are given to: the folder's owner, so that the teacher may still edit them
// after a run through sudo; a new folder made through sudo is the teacher's too.
unsigned new_files_owner() {
    if (work.folder_exists) {
        return work.folder_before.owner;
    }
    const char* asking = environment_value("SUDO_UID");
    if (work.user.superuser && asking != nullptr && asking[0] != 0) {
        char* end = nullptr;
        const unsigned long id = std::strtoul(asking, &end, 10);
        if (*end == 0) {
            return static_cast<unsigned>(id);
        }
    }
    return work.user.id;
}

int check_folder_rights() {
    if (!work.folder_exists) {
        return class_tool_done;
    }
    if (work.folder_before.owner != work.user.id && !work.user.superuser) {
        const SystemUser owner = user_numbered(work.folder_before.owner);
        complain("le dossier « %s » est à %s.\n"
                 "Seul son propriétaire (ou l'administrateur, avec sudo) peut en faire le dossier "
                 "d'une\nclasse. Rien n'a été changé.\n"_cp,
                 work.path, owner.name);
        return class_tool_not_allowed;
    }
    if (folder_refuses_new_names(work.path) == EROFS) {
        complain("« %s » est sur un disque en lecture seule : rien ne peut y être écrit.\n"
                 "Rien n'a été changé.\n"_cp,
                 work.path);
        return class_tool_not_allowed;
    }
    return class_tool_done;
}

// The installed data files, as the program finds them.
int check_installed_data() {
    for (const char* name : data_file_names) {
        char source[path_capacity];
        if (!file_path(name, Folder::data, source, sizeof source) || !file_readable(source)) {
            complain("le fichier « %s » de KORVANE installé est introuvable ou illisible.\n"
                     "Réinstallez KORVANE (sudo apt install --reinstall korvane). Rien n'a été "
                     "changé.\n"_cp,
                     file_path(name, Folder::data, source, sizeof source) ? source : name);
            return class_tool_no_data;
        }
        // The folder they are in, for the report and for the check that the class's folder
        // is not that one.
        char* slash = std::strrchr(source, '/');
        if (slash != nullptr) {
            *slash = 0;
        }
        if (!path_resolved(slash != nullptr ? source : ".", work.data_folder,
                           sizeof work.data_folder)) {
            std::snprintf(work.data_folder, sizeof work.data_folder, "%s", source);
        }
    }
    if (std::strcmp(work.path, "/") == 0 ||
        (work.folder_exists && same_path(work.path, work.data_folder))) {
        complain("« %s » ne peut pas être le dossier d'une classe : nommez-en un autre.\n"_cp,
                 work.path);
        return class_tool_not_a_folder;
    }
    return class_tool_done;
}

bool readable_by_class(const PathStatus& status) {
    return (status.group == work.group.id && (status.mode & mode_group_read) != 0) ||
           (status.mode & mode_others_read) != 0;
}

bool writable_by_class(const PathStatus& status) {
    const unsigned group_both = mode_group_read | mode_group_write;
    const unsigned others_both = mode_others_read | mode_others_write;
    return (status.group == work.group.id && (status.mode & group_both) == group_both) ||
           (status.mode & others_both) == others_both;
}

// A file that must be shared but is another user's: only its owner or the superuser can.
void refuse_unshared(const char* name, const PathStatus& status) {
    const SystemUser owner = user_numbered(status.owner);
    if (work.unshared_count++ == 0) {
        complain("dans « %s », ces fichiers sont à d'autres, qui seuls (ou\n"
                 "l'administrateur) peuvent les partager avec la classe :\n"_cp,
                 work.path);
    }
    class_tool_tell(true, "  %s (à %s)\n"_cp, name, owner.name);
}

// A file that the class reads (the teacher's) or writes (the score sheets): the change that
// shares it, if it needs one.
void check_shared(const char* name, bool written) {
    const PathStatus status = shared_folder_entry(name);
    if (status.kind == PathKind::link) {
        note(Finding::link_kept, name);
        return;
    }
    if (status.kind != PathKind::file) {
        return;
    }
    if (written ? writable_by_class(status) : readable_by_class(status)) {
        return;
    }
    if (status.owner != work.user.id && !work.user.superuser) {
        refuse_unshared(name, status);
        return;
    }
    plan(written ? Change::share_write : Change::share_read, name, status);
}

void check_score_file(const char* name) {
    // The INI's own file was looked at already.
    if (ends_with_score_ending(name) && std::strcmp(name, work.settings_score_file) != 0) {
        check_shared(name, true);
    }
}

void keep_settings_fault(const char* message) {
    if (work.settings_fault_count < most_settings_faults) {
        std::snprintf(work.settings_faults[work.settings_fault_count], settings_fault_size, "%s",
                      message);
    }
    ++work.settings_fault_count;
}

// The teacher's KORVANE.INI as the program reads it: its faults, and the score-sheet file it
// names, which the class writes.
void read_teacher_settings() {
    static char bytes[class_settings_most_bytes];
    const int count = shared_folder_read(class_settings_file_name, bytes, sizeof bytes);
    if (count < 0) {
        return;
    }
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (bytes[i] != '\r') {
            bytes[kept++] = bytes[i];
        }
    }
    ClassSettings settings = {};
    parse_class_settings(bytes, kept, &settings, keep_settings_fault);
    // The file's name is code page 437; the folder's names are the system's.
    int used = 0;
    for (const char* at = settings.sheet_file_name; *at != 0; ++at) {
        char encoded[4];
        const int length = utf8_encode(cp437_to_unicode[static_cast<unsigned char>(*at)], encoded);
        if (*at == '/' || used + length >= name_capacity) {
            used = 0; // a name in another folder is none of this folder's
            break;
        }
        std::memcpy(work.settings_score_file + used, encoded, static_cast<size_t>(length));
        used += length;
    }
    work.settings_score_file[used] = 0;
}

// Everything about the existing folder's names that would stop the run, before anything
// changes; and the changes it needs.
int check_folder_files() {
    const char* const teacher_files[] = {data_file_names[0], data_file_names[1], data_file_names[2],
                                         class_settings_file_name};
    for (const char* name : teacher_files) {
        const PathStatus status = shared_folder_entry(name);
        if (status.kind == PathKind::folder || status.kind == PathKind::other) {
            complain("« %s/%s » n'est pas un fichier.\n"
                     "Retirez-le ou renommez-le, puis relancez. Rien n'a été changé.\n"_cp,
                     work.path, name);
            return class_tool_not_a_folder;
        }
        if (status.kind == PathKind::missing && status.error != 0) {
            complain("« %s/%s » : impossible d'y accéder (%s).\n"_cp, work.path, name,
                     reason(status.error));
            return class_tool_not_allowed;
        }
    }
    for (const char* name : teacher_files) {
        check_shared(name, false);
    }
    if (shared_folder_entry(class_settings_file_name).kind == PathKind::file) {
        read_teacher_settings();
    }
    if (work.settings_score_file[0] != 0) {
        check_shared(work.settings_score_file, true);
    }
    shared_folder_each_entry(check_score_file);
    return work.unshared_count > 0 ? class_tool_not_allowed : class_tool_done;
}

void unshared_advice() {
    char word[path_capacity];
    shell_word(work.path, word, sizeof word);
    char group_word[name_capacity];
    shell_word(work.group.name, group_word, sizeof group_word);
    class_tool_tell(true,
                    "L'administrateur peut les partager tous, et faire le reste :\n"
                    "  sudo korvane-classe preparer %s --groupe %s\n"
                    "Rien n'a été changé.\n"_cp,
                    word, group_word);
}

constexpr PathStatus nothing_there = {PathKind::missing, 0, 0, 0, 0};

// The new files, planned after the folder's own change and the sharing of the files there.
void plan_new_files() {
    for (const char* name : data_file_names) {
        const PathStatus status = work.folder_exists ? shared_folder_entry(name) : nothing_there;
        if (status.kind == PathKind::missing) {
            plan(Change::copy_data, name);
        } else if (status.kind == PathKind::file) {
            char source[path_capacity];
            file_path(name, Folder::data, source, sizeof source);
            note(shared_folder_same_as(name, source) ? Finding::data_same : Finding::data_own,
                 name);
        }
    }
    const PathStatus settings =
        work.folder_exists ? shared_folder_entry(class_settings_file_name) : nothing_there;
    if (settings.kind == PathKind::missing) {
        work.settings_written = plan(Change::write_settings, class_settings_file_name);
    } else if (settings.kind == PathKind::file) {
        note(Finding::settings_kept, class_settings_file_name);
    }
}

void gather_settings(const char* utf8) {
    const int length = static_cast<int>(std::strlen(utf8));
    if (settings_text.count + length > static_cast<int>(sizeof settings_text.bytes)) {
        settings_text.overflowed = true;
        return;
    }
    std::memcpy(settings_text.bytes + settings_text.count, utf8, static_cast<size_t>(length));
    settings_text.count += length;
}

int make_change(const PlannedChange& change) {
    switch (change.change) {
    case Change::make_folder: {
        const int error =
            shared_folder_make(work.path, work.owner, work.group.id, work.folder_mode);
        return error != 0 ? error : shared_folder_open(work.path);
    }
    case Change::change_folder:
        return shared_folder_change(work.group.id, work.folder_mode);
    case Change::copy_data: {
        char source[path_capacity];
        file_path(change.name, Folder::data, source, sizeof source);
        return shared_folder_copy_in(change.name, source, work.owner, work.group.id,
                                     teacher_file_mode);
    }
    case Change::write_settings:
        settings_text = {};
        write_class_settings_template(gather_settings);
        if (settings_text.overflowed) {
            return EFBIG;
        }
        return shared_folder_write_in(change.name, settings_text.bytes, settings_text.count,
                                      work.owner, work.group.id, teacher_file_mode);
    case Change::share_read:
        return shared_folder_change_entry(change.name, work.group.id,
                                          change.before.mode | mode_group_read);
    case Change::share_write:
        return shared_folder_change_entry(change.name, work.group.id,
                                          change.before.mode | mode_group_read | mode_group_write);
    }
    return EINVAL;
}

// The report's line for each change, once done and still to be done. The folder's lines name
// its group and its permissions, a file's its name (and the folder that a copy comes from).
struct ChangeLines {
    Change change;
    const char* done;
    const char* to_do;
};
constexpr ChangeLines change_lines[] = {
    {Change::make_folder, "  - le dossier : créé, au groupe « %s », droits %s\n"_cp,
     "  - le dossier : à créer, au groupe « %s », droits %s\n"_cp},
    {Change::change_folder, "  - le dossier : donné au groupe « %s », droits %s\n"_cp,
     "  - le dossier : à donner au groupe « %s », droits %s\n"_cp},
    {Change::copy_data, "  - %s : copié de %s\n"_cp, "  - %s : à copier de %s\n"_cp},
    {Change::write_settings, "  - %s : écrit, chaque réglage expliqué et à non\n"_cp,
     "  - %s : à écrire\n"_cp},
    {Change::share_read, "  - %s : rendu lisible par le groupe\n"_cp,
     "  - %s : à rendre lisible par le groupe\n"_cp},
    {Change::share_write, "  - %s : rendu modifiable par le groupe (fiches de notes)\n"_cp,
     "  - %s : à rendre modifiable par le groupe (fiches de notes)\n"_cp},
};

// Each change's lines stand at its own number.
constexpr bool change_lines_in_order() {
    int number = 0;
    for (const ChangeLines& lines : change_lines) {
        if (static_cast<int>(lines.change) != number++) {
            return false;
        }
    }
    return number == static_cast<int>(Change::share_write) + 1;
}
static_assert(change_lines_in_order());

// One line of the report for a change: done, or still to be done.
void tell_change(bool error, const PlannedChange& change, bool done) {
    const ChangeLines& lines = change_lines[static_cast<int>(change.change)];
    const char* format = done ? lines.done : lines.to_do;
    if (change.change == Change::make_folder || change.change == Change::change_folder) {
        char bits[12];
        mode_text(work.folder_mode, bits);
        class_tool_tell(error, format, work.group.name, bits);
    } else {
        class_tool_tell(error, format, change.name, work.data_folder);
    }
}

void tell_finding(const Found& found);

// The report's lines about one name (nullptr: every one not told yet): what was found, then
// what was changed.
void tell_about(const char* name) {
    for (Found& found : work.findings) {
        if (&found - work.findings < work.finding_count && !found.told &&
            (name == nullptr || std::strcmp(found.name, name) == 0)) {
            tell_finding(found);
            found.told = true;
        }
    }
    for (PlannedChange& change : work.changes) {
        if (&change - work.changes < work.change_count && !change.told &&
            (name == nullptr || std::strcmp(change.name, name) == 0)) {
            tell_change(false, change, true);
            change.told = true;
        }
    }
}

void tell_finding(const Found& found) {
    char bits[12];
    switch (found.finding) {
    case Finding::data_same:
        tell("  - %s : déjà là, celui du programme installé\n"_cp, found.name);
        break;
    case Finding::data_own:
        tell("  - %s : gardé, le vôtre (il diffère de celui du programme installé)\n"_cp,
             found.name);
        break;
    case Finding::link_kept:
        tell("  - %s : un lien, laissé tel quel\n"_cp, found.name);
        break;
    case Finding::settings_kept:
        tell("  - %s : gardé, le vôtre\n"_cp, found.name);
        break;
    case Finding::folder_right:
        mode_text(work.folder_mode, bits);
        tell("  - le dossier : déjà au groupe « %s », droits %s\n"_cp, work.group.name, bits);
        break;
    }
}

// A run stopped midway: what was done, what failed and why, and what was not done.
int report_stop(int failed) {
    const PlannedChange& change = work.changes[failed];
    complain("arrêté sur %s : %s.\n"_cp, change.name[0] != 0 ? change.name : work.path,
             reason(work.error));
    if (failed == 0) {
        class_tool_tell(true, "Rien n'a été changé.\n"_cp);
    } else {
        class_tool_tell(true, "Fait :\n"_cp);
        for (int i = 0; i < failed; ++i) {
            tell_change(true, work.changes[i], true);
        }
    }
    class_tool_tell(true, "Pas fait :\n"_cp);
    for (int i = failed; i < work.change_count; ++i) {
        tell_change(true, work.changes[i], false);
    }
    class_tool_tell(true, "Relancez la même commande une fois la cause réglée : ce qui est fait "
                          "reste\nfait.\n"_cp);
    return failed == 0 && is_refusal(work.error) ? class_tool_not_allowed : class_tool_stopped;
}

void count_member(const char*) {
    ++work.member_count;
}

// The members' names after "Ses membres : ", wrapped within the report's width.
void tell_member(const char* name) {
    constexpr int width = 76;
    const int length = static_cast<int>(std::strlen(name));
    if (work.member_count == members_shown) {
        tell(", ...");
    }
    if (work.member_count >= members_shown) {
        ++work.member_count;
        return;
    }
    if (work.member_count > 0) {
        const bool wrap = work.member_column + 2 + length > width;
        tell(wrap ? ",\n    " : ", ");
        work.member_column = wrap ? 4 : work.member_column + 2;
    }
    tell("%s", name);
    work.member_column += length;
    ++work.member_count;
}

void tell_group_to_do(const char* folder_word) {
    const bool personal = work.group.id == work.user.group &&
                          (std::strcmp(work.group.name, work.user.name) == 0 || work.group.id == 0);
    if (personal) {
        tell("  - « %s » est votre groupe personnel : pour la classe, créez un groupe,\n"
             "    donnez-lui le dossier, puis ajoutez-y les élèves :\n"
             "      sudo addgroup CLASSE\n"
             "      korvane-classe preparer %s --groupe CLASSE\n"_cp,
             work.group.name, folder_word);
        return;
    }
    char word[name_capacity];
    shell_word(work.group.name, word, sizeof word);
    tell("  - ajoutez les élèves au groupe « %s » ; pour chaque élève :\n"
         "      sudo adduser IDENTIFIANT %s\n"
         "    IDENTIFIANT est le nom de l'élève sur cette machine ; l'élève se reconnecte\n"
         "    ensuite, et sa session est alors dans le groupe.\n"_cp,
         work.group.name, word);
    work.member_count = 0;
    group_each_member(work.group.id, count_member);
    if (work.member_count == 0) {
        tell("    Le groupe n'a encore aucun membre.\n"_cp);
        return;
    }
    tell("    Ses membres : ");
    work.member_count = 0;
    work.member_column = 18;
    group_each_member(work.group.id, tell_member);
    tell(".\n");
}

void tell_to_do() {
    char folder_word[path_capacity];
    shell_word(work.path, folder_word, sizeof folder_word);
    tell("Reste à faire :\n"_cp);
    tell_group_to_do(folder_word);
    char blocking[path_capacity];
    unsigned blocking_mode = 0;
    if (path_closed_to_group(work.path, work.group.id, blocking, sizeof blocking, &blocking_mode)) {
        char bits[12];
        mode_text(blocking_mode, bits);
        char word[path_capacity];
        shell_word(blocking, word, sizeof word);
        const PathStatus status = path_status(blocking);
        tell("  - les élèves ne peuvent pas atteindre le dossier : « %s » (droits %s)\n"
             "    ne les laisse pas passer. Ouvrez-en le passage :\n"_cp,
             blocking, bits);
        tell(status.group == work.group.id ? "      chmod g+x %s\n" : "      chmod o+x %s\n", word);
        tell("    ou préparez un dossier ailleurs, par exemple sous /srv.\n"_cp);
    }
    if (work.more_changes > 0) {
        char count[16];
        std::snprintf(count, sizeof count, "%d", work.more_changes);
        tell("  - %s autres fichiers sont encore à partager : relancez la même commande.\n"_cp,
             count);
    }
    if (work.settings_written) {
        tell("  - choisissez les réglages de la classe dans %s/%s :\n    "_cp, work.path,
             class_settings_file_name);
        for (int i = 0; i < class_setting_count; ++i) {
            tell(i == 0 ? "%s" : ", %s", class_setting_table[i].key);
        }
        tell(" (tous à non).\n"_cp);
    } else if (work.settings_fault_count > 0) {
        tell("  - corrigez %s/%s, que le programme lit ainsi :\n"_cp, work.path,
             class_settings_file_name);
        for (int i = 0; i < work.settings_fault_count && i < most_settings_faults; ++i) {
            tell("      ");
            tell(work.settings_faults[i]);
        }
        if (work.settings_fault_count > most_settings_faults) {
            tell("      ...\n");
        }
    }
    tell("  - chaque élève lance KORVANE depuis le dossier :\n"
         "      cd %s && korvane\n"_cp,
         folder_word);
}

int make_changes() {
    for (int i = 0; i < work.change_count; ++i) {
        work.error = make_change(work.changes[i]);
        if (work.error != 0) {
            return report_stop(i);
        }
    }
    return class_tool_done;
}

} // namespace

void reset_class_folder_state() {
    work = {};
    settings_text = {};
}

int prepare_class_folder(const char* path, const char* group_name) {
    reset_class_folder_state();
    work.user = running_user();
    int status = find_folder(path);
    if (status == class_tool_done) {
        status = find_group(group_name);
    }
    if (status == class_tool_done) {
        status = check_folder_rights();
    }
    if (status == class_tool_done) {
        status = check_installed_data();
    }
    if (status != class_tool_done) {
        return status;
    }
    work.owner = new_files_owner();
    // The group's users may write there and keep the folder's group; none removes or replaces
    // another's file. A new folder gives others what the umask leaves them, as any new folder.
    const unsigned shared = mode_owner_all | mode_group_all | mode_setgid | mode_sticky;
    work.folder_mode =
        work.folder_exists ? work.folder_before.mode | shared : shared | (07 & ~creation_mask());
    if (work.folder_exists) {
        const int error = shared_folder_open(work.path);
        if (error != 0) {
            complain("« %s » : impossible de l'ouvrir (%s).\n"_cp, work.path, reason(error));
            return is_refusal(error) ? class_tool_not_allowed : class_tool_stopped;
        }
        // The folder's own change comes first: it is the one the others need.
        if (work.folder_before.group != work.group.id ||
            work.folder_before.mode != work.folder_mode) {
            plan(Change::change_folder, "");
        } else {
            note(Finding::folder_right, "");
        }
        status = check_folder_files();
        if (status != class_tool_done) {
            if (work.unshared_count > 0) {
                unshared_advice();
            }
            shared_folder_close();
            return status;
        }
        shared_folder_remove_leftovers();
    } else {
        plan(Change::make_folder, "");
    }
    plan_new_files();
    status = make_changes();
    shared_folder_close();
    if (status != class_tool_done) {
        return status;
    }
    tell("Le dossier de la classe : %s (groupe « %s »)\n"_cp, work.path, work.group.name);
    // The folder first, then each of the teacher's files, then the rest (the score sheets).
    tell_about("");
    for (const char* name : data_file_names) {
        tell_about(name);
    }
    tell_about(class_settings_file_name);
    tell_about(nullptr);
    tell_to_do();
    return class_tool_done;
}
