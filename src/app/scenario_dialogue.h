// The run for a BVE 5/6 scenario: read it whole, say what the answers will reach, ask, and
// write the copies beside the originals, the scenario's last.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "console/run_end.h"

namespace trackdice {

// Whether the file called name is one the scenario run takes: its first line begins with
// "BveTs Scenario", or it is a .txt file, which that run refuses saying what it is.
bool scenario_run_takes(const std::string& name);

// Whether the file called name is a BVE 5/6 scenario, by its first line: what routescan
// lists and the menu offers.
bool is_scenario_file(const std::string& name);

// Runs the dialogue for the scenario called name with the generator seeded by seed: the
// dialogue on in and out, the notes on notes. Why it stops short, when it does, is the
// caller's to tell.
run_step<> run_scenario_dialogue(std::istream& in, std::ostream& out, std::ostream& notes,
                                 std::uint32_t seed, const std::string& name, bool add_train);

}  // namespace trackdice
