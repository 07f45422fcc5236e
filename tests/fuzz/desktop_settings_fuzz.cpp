// The desktop's settings database on any bytes (it is the user's own file): the screen-reader
// key read without a read past the end, and a value of the three it can have.
#include "platform/terminal/desktop_settings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the input's size, so that the sanitizer sees any read past its end.
    const std::unique_ptr<unsigned char[]> bytes(new unsigned char[size == 0 ? 1 : size]);
    std::memcpy(bytes.get(), data, size);
    const DesktopSetting setting = desktop_boolean(
        bytes.get(), size, "/org/gnome/desktop/a11y/applications/screen-reader-enabled");
    if (setting != DesktopSetting::absent && setting != DesktopSetting::off &&
        setting != DesktopSetting::on) {
        std::fprintf(stderr, "desktop settings: a value of none of the three kinds\n");
        std::abort();
    }
    return 0;
}
