/*
 * Runs the campaign runner through the shell and hands back its exit status and output. A test
 * first gets an emptied folder named after itself, then passes it to RunCampaign, which sends both
 * output streams to files there and reads them back. The folder must exist before the call, since
 * the shell opens those files before it starts the runner.
 */
#include "tests/support/campaign_runner.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace korvanne::testing {

namespace fs = std::filesystem;

std::string RunnerProgram() { return KORVANNE_BINARY_DIR "/tools/korvanne-campaign/korvanne-campaign"; }

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // The newline is dropped from each line, and one at the very end adds no empty line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

namespace {

// test-tmp/area/Suite.Name of the test build, for the running test; outside
// a test, a folder of the process.
fs::path TestFolder(const std::string& area) {
    // Null when no test is running, which is when the process number names the folder.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name()
                            : "process-" + std::to_string(::getpid());
    // Names of parameterized tests contain slashes, which would otherwise split the name into
    // nested folders.
    for (char& c : name)
        if (c == '/') c = '_';
    return fs::path(KORVANNE_BINARY_DIR) / "test-tmp" / area / name;
}

fs::path Emptied(const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

}  // namespace

fs::path TestWorkDir(const std::string& area) { return Emptied(TestFolder(area)); }

fs::path TestWorkSubDir(const std::string& area, const std::string& name) {
    return Emptied(TestFolder(area) / name);
}

RunResult RunCampaign(const std::string& args, const fs::path& dir, const std::string& before) {
    RunResult r;
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    const std::string work =
        args.find("--work") == std::string::npos ? "--work '" + (dir / "runs").string() + "' " : "";
    // The redirections belong to the runner alone, so output of the commands in `before` is not
    // captured. The paths are quoted as single words, while args is left for the shell to split.
    const std::string cmd = before + " '" + RunnerProgram() + "' " + work + args + " > '" + out.string() +
                            "' 2> '" + err.string() + "'";
    const int raw = std::system(cmd.c_str());
    // An exit status exists only after a normal exit; anything else, such as a failed start of the
    // shell, gives -1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadText(out);
    r.err = ReadText(err);
    r.errLines = SplitLines(r.err);
    return r;
}

int CountPrefixed(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const auto& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

}  // namespace korvanne::testing
