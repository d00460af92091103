// The loop of the mutation drivers: damaged copies of seed files, each read
// by a reader in a child process with a time and a memory limit, and a table
// of what came of them.
#pragma once

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace nyxmutate {

// One kind of input: seed files, words of its language that the mutations
// put in (tags, keywords, numbers) and the reader under test, which reads
// the file at the path and returns whatever it found (a failure to read is
// no finding; a crash, a sanitizer report, a leak or a limit passed is).
struct Format {
  std::string name;       // as given to --format
  std::string extension;  // of the mutant files (".ply")
  std::vector<std::string> seeds;
  std::vector<std::string> tokens;
  std::function<void(const std::string& path)> read;
  // A mutation that knows the format's structure (null: none); it makes
  // every other mutant, the byte-level mutations the rest.
  std::function<std::string(const std::string& seed, std::mt19937& rng)> mutate = nullptr;
};

// Runs the loop over the formats the command line names (all by default)
// and prints the table; the exit status is 1 when anything was found.
//   --count N      mutants a format (1000)
//   --seed S       first seed of the random numbers (1)
//   --format NAME  only this format (may be repeated)
//   --seconds T    time limit an input (5)
//   --megabytes M  memory limit an input (1024)
//   --keep DIR     folder for the inputs that gave a finding, with their output
//   --replay FILE  reads one file (a kept input) in this process instead
// Sanitizer builds check each child for leaks when its reader returns.
int Run(int argc, char** argv, const std::vector<Format>& formats);

// The bytes of a file (empty when it cannot be read).
std::string ReadFile(const std::string& path);

}  // namespace nyxmutate
