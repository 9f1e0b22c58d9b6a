// The kelvo program's subcommands: each command file registers itself with a static RegisterSubcommand.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kelvo {

// args excludes the program and subcommand names. Returns the process exit status.
using SubcommandFunc = std::function<int(const std::vector<std::string>& args)>;

struct Subcommand {
    std::string name;
    std::string summary;  // one line for `kelvo --help`
    SubcommandFunc run;
};

std::vector<Subcommand>& subcommands();
const Subcommand* findSubcommand(const std::string& name);

struct RegisterSubcommand {
    RegisterSubcommand(std::string name, std::string summary, SubcommandFunc run);
};

}  // namespace kelvo
