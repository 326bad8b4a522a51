// Feeds stored inputs to a fuzz target's LLVMFuzzerTestOneInput without libFuzzer, so the normal (gcc)
// build replays every corpus as a quick regression test.
//
//   fuzz_replay_<target> PATH...   each PATH a file or a folder of files (not recursive)
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

// The input being replayed, named when the target aborts on it.
char currentInput[4096];

void nameInput(int signal)
{
    const char prefix[] = "while replaying ";
    [[maybe_unused]] auto written = ::write(2, prefix, sizeof prefix - 1);
    written = ::write(2, currentInput, std::strlen(currentInput));
    written = ::write(2, "\n", 1);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path = argv[i];
        if (std::filesystem::is_directory(path)) {
            for (const auto &entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
        } else {
            inputs.push_back(path);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    std::signal(SIGABRT, nameInput);
    std::signal(SIGSEGV, nameInput);
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs\n");
        return 1;
    }
    for (const std::filesystem::path &input : inputs) {
        std::ifstream file(input, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::snprintf(currentInput, sizeof currentInput, "%s", input.c_str());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return 0;
}
