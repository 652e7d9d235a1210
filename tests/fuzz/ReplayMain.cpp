// Runs a fuzz target without libFuzzer, for the ordinary build and ./test: every file of the
// folders given on the command line once, then a fixed number of byte-level mutations of each,
// from a fixed seed, so a regression on the corpus or near it shows in every test run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Run(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// The mutations libFuzzer starts with: flip a byte, drop a span, repeat a span, swap in a token.
std::string Mutate(std::string s, std::mt19937& rng) {
    static const char* tokens[] = {"-1", "2147483647", "1e10", "\"x\"", "null", "[]", "{}", "true", "0", "\"@\""};
    if (s.empty()) return "{}";
    std::uniform_int_distribution<size_t> at(0, s.size() - 1);
    switch (rng() % 4) {
        case 0: s[at(rng)] = static_cast<char>(rng() & 0xff); break;
        case 1: {
            const size_t from = at(rng);
            s.erase(from, std::min<size_t>(s.size() - from, 1 + rng() % 16));
            break;
        }
        case 2: {
            const size_t from = at(rng);
            s.insert(from, s.substr(from, 1 + rng() % 16));
            break;
        }
        default: s.insert(at(rng), tokens[rng() % (sizeof tokens / sizeof *tokens)]); break;
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    int mutationsPerInput = 40;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--mutations=", 0) == 0) {
            mutationsPerInput = std::atoi(arg.c_str() + 12);
            continue;
        }
        std::filesystem::path p = arg;
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file()) files.push_back(e.path());
        } else if (std::filesystem::is_regular_file(p)) {
            files.push_back(p);
        }
    }
    std::sort(files.begin(), files.end());
    std::mt19937 rng(20261223);
    size_t runs = 0;
    for (const auto& f : files) {
        const std::string input = ReadAll(f);
        Run(input);
        ++runs;
        std::string mutated = input;
        for (int k = 0; k < mutationsPerInput; ++k, ++runs) {
            mutated = k % 8 == 0 ? input : mutated;
            mutated = Mutate(mutated, rng);
            Run(mutated);
        }
    }
    std::printf("%zu inputs from %zu files ran without a fault\n", runs, files.size());
    return files.empty() ? 1 : 0;
}
