// korvanne-history SOURCE OUTDIR: compiles one scenario's starting plan rows
// (SOURCE is NAME.plans) into the history files NAMEF.his and NAMEC.his in
// OUTDIR, which is made first with the folders above it that are missing.
// Both files hold the same block: empty slots and the rows of both sides.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "ai/history_source.h"
#include "engine/filestore.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: korvanne-history SOURCE.plans OUTDIR\n";
        return 2;
    }
    const std::filesystem::path source = argv[1];
    // A source of plan rows is a few kilobytes: nothing else is read.
    constexpr std::size_t kMaxSourceBytes = std::size_t{1} << 20;
    std::vector<korvanne::u8> bytes;
    std::string error;
    if (!korvanne::ReadBoundedFile(source.string(), kMaxSourceBytes, bytes, error)) {
        std::cerr << source.string() << ": " << error << "\n";
        return 1;
    }
    const std::string text(bytes.begin(), bytes.end());
    auto block = std::make_unique<korvanne::THistoryBuffer>();
    if (!korvanne::CompileHistorySource(text, *block, error)) {
        std::cerr << source.string() << ": " << error << "\n";
        return 1;
    }
    const std::filesystem::path outDir = argv[2];
    if (std::string why; !korvanne::MakeFolder(outDir.string(), why)) {
        std::cerr << outDir.string() << ": the output folder cannot be made: " << why << "\n";
        return 1;
    }
    korvanne::DirectoryFileStore out(outDir.string());
    const std::string stem = source.stem().string();
    for (const char* suffix : {"F.his", "C.his"}) {
        if (!out.Write(stem + suffix, block.get(), sizeof *block, error)) {
            std::cerr << (outDir / (stem + suffix)).string() << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}
