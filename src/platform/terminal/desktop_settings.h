// The desktop's settings as its settings database keeps them (dconf's file, a GVariant
// database: a hash table of items whose keys are chained by their parents, each value a
// serialised variant). Only a boolean key is ever read, from the file's bytes.
#pragma once

#include <cstddef>

enum class DesktopSetting { absent, off, on };

// The boolean value of a key given as its full path ("/org/gnome/desktop/..."); absent when the
// bytes are no such database, the key is not in it, or its value is not a boolean.
DesktopSetting desktop_boolean(const unsigned char* data, size_t size, const char* key);
