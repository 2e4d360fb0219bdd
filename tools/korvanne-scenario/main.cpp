// korvanne-scenario: builds the scenario files from their sources, and
// prints a scenario, saved-game or map file as text.
//
//   korvanne-scenario build SOURCE_DIR OUT_DIR
//   korvanne-scenario dump FILE
#include <iostream>

#include "tools/korvanne-scenario/scenario.h"

namespace sc = korvanne::scenario;

// Exit status is 0 on success, 1 when the build or dump fails, and 2 when the command or its
// number of arguments is wrong.
int main(int argc, char** argv) {
    // Without arguments argv[1] is null, which a std::string must not be built from.
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "build" && argc == 4) {
        sc::Diagnostics d;
        const bool ok = sc::Build(argv[2], argv[3], d);
        // Warnings are printed whether or not the build succeeds, and they alone leave the status
        // at 0.
        for (const std::string& w : d.warnings) std::cerr << w << "\n";
        for (const std::string& e : d.errors) std::cerr << e << "\n";
        if (!ok) {
            std::cerr << "korvanne-scenario: " << d.errors.size() << " error(s); ";
            if (d.written.empty()) {
                std::cerr << "nothing was written\n";
            } else {
                std::cerr << "written all the same:";
                for (const std::string& f : d.written) std::cerr << " " << f;
                std::cerr << "\n";
            }
            return 1;
        }
        return 0;
    }
    if (cmd == "dump" && argc == 3) {
        std::string text, error;
        if (!sc::DumpFile(argv[2], text, error)) {
            std::cerr << error << "\n";
            return 1;
        }
        // Reached only after a successful dump, so a failure puts nothing on standard output and
        // redirected text is never mixed with an error.
        std::cout << text;
        return 0;
    }
    std::cerr << "usage: korvanne-scenario build SOURCE_DIR OUT_DIR\n"
                 "       korvanne-scenario dump FILE\n";
    return 2;
}
