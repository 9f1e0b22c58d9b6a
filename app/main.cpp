// Entry point of the kelvo program: picks the subcommand by name from the registry.
#include <cstdio>
#include <string>
#include <vector>

#include "Subcommand.h"

namespace kelvo {

std::vector<Subcommand>& subcommands() {
    static std::vector<Subcommand> list;
    return list;
}

const Subcommand* findSubcommand(const std::string& name) {
    for (const Subcommand& c : subcommands())
        if (c.name == name) return &c;
    return nullptr;
}

RegisterSubcommand::RegisterSubcommand(std::string name, std::string summary, SubcommandFunc run) {
    subcommands().push_back({std::move(name), std::move(summary), std::move(run)});
}

}  // namespace kelvo

namespace {
void usage(std::FILE* out) {
    std::fprintf(out, "usage: kelvo COMMAND [options]   (kelvo --version prints the version)\ncommands:\n");
    for (const kelvo::Subcommand& c : kelvo::subcommands())
        std::fprintf(out, "  %-8s %s\n", c.name.c_str(), c.summary.c_str());
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        usage(stderr);
        return 2;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        usage(stdout);
        return 0;
    }
    if (name == "--version" || name == "-V") {
        std::printf("kelvo %s\n", KELVO_VERSION);
        return 0;
    }
    const kelvo::Subcommand* command = kelvo::findSubcommand(name);
    if (!command) {
        std::fprintf(stderr, "kelvo: unknown command '%s' (try kelvo --help)\n", name.c_str());
        return 2;
    }
    return command->run(std::vector<std::string>(argv + 2, argv + argc));
}
