// Runs a fuzz target over files instead of under libFuzzer, so that the ordinary test build
// replays the seed corpus and every input that once failed. Arguments are files or folders.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool replay_file(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
        return false;
    }
    std::vector<std::uint8_t> bytes;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    std::fclose(file);
    // An input of its exact size on the heap, as libFuzzer gives it, so that a read past its end
    // is caught.
    const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    LLVMFuzzerTestOneInput(exact.get(), bytes.size());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int replayed = 0;
    bool good = true;
    for (int i = 1; i < argc; ++i) {
        struct stat info;
        if (stat(argv[i], &info) != 0) {
            std::fprintf(stderr, "%s: not found\n", argv[i]);
            good = false;
            continue;
        }
        if (!S_ISDIR(info.st_mode)) {
            good = replay_file(argv[i]) && good;
            ++replayed;
            continue;
        }
        DIR* folder = opendir(argv[i]);
        if (folder == nullptr) {
            good = false;
            continue;
        }
        for (dirent* entry = readdir(folder); entry != nullptr; entry = readdir(folder)) {
            if (entry->d_name[0] == '.') {
                continue;
            }
            good = replay_file(std::string(argv[i]) + "/" + entry->d_name) && good;
            ++replayed;
        }
        closedir(folder);
    }
    std::printf("%d inputs replayed\n", replayed);
    return good && replayed > 0 ? 0 : 1;
}
