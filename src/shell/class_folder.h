// korvane-classe preparer: makes a class's folder, or mends one, for the group of its pupils.
#pragma once

// Makes (or mends) the class's folder at path (the system's bytes) for the group named
// (nullptr: the group the folder has, or that a new one gets): the data files, KORVANE.INI, the
// folder shared by the group. Everything that could stop it is checked before anything is
// changed; says what it did and what is left to do. Returns the tool's exit status.
int prepare_class_folder(const char* path, const char* group_name);
void reset_class_folder_state();
