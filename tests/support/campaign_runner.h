// Runs the headless campaign runner (korvanne-campaign) as a program and
// keeps what it wrote.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace korvanne::testing {

// The runner of the build the tests belong to.
std::string RunnerProgram();

struct RunResult {
    int status = -1;
    std::string out, err;
    std::vector<std::string> errLines;
};

std::string ReadText(const std::filesystem::path& p);
std::vector<std::string> SplitLines(const std::string& text);

// A folder of the test build for the running test's files, emptied first:
// test-tmp/area/Suite.Name, named after the test, so that no two tests
// share a folder they empty, whichever run side by side.
std::filesystem::path TestWorkDir(const std::string& area);

// The folder name inside the running test's own folder of area, emptied
// first; the test's other folders there stay as they are (a test that needs
// several, or a fixture built more than once in a test, names each).
std::filesystem::path TestWorkSubDir(const std::string& area, const std::string& name);

// Runs the runner with args (a shell word list) and keeps its output in dir;
// without a --work of its own the run writes its history files into
// dir/runs.  The shell commands of `before` (ending in ';' or '&&') run
// first in the runner's shell: a umask, a folder to run in, a limit.
RunResult RunCampaign(const std::string& args, const std::filesystem::path& dir,
                      const std::string& before = "");

// How many lines begin with prefix.
int CountPrefixed(const std::vector<std::string>& lines, const std::string& prefix);

}  // namespace korvanne::testing
