// Entry point of the kelvo program: picks the subcommand by name from the registry.
#include <cstdio>
#include <string>
#include <vector>

#include "Subcommand.h"

namespace kelvo {

// Runs the subcommand named by the first word and returns its status as the program's own. The
// registry is a local static, built on first use, so RegisterSubcommand objects in other files can
// add to it before main starts, whatever order their initialisers run in. A missing or unknown
// command returns 2.
std::vector<Subcommand>& subcommands() {
    static std::vector<Subcommand> list;
    return list;
}

const Subcommand* findSubcommand(const std::string& name) {
    for (const Subcommand& c : subcommands())
        if (c.name == name) return &c;
    // Null means no such name. A found pointer points into the registry's vector, so registering
    // another command may invalidate it.
    return nullptr;
}

RegisterSubcommand::RegisterSubcommand(std::string name, std::string summary, SubcommandFunc run) {
    subcommands().push_back({std::move(name), std::move(summary), std::move(run)});
}

}  // namespace kelvo

namespace {
void usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: kelvo COMMAND [options]\n       kelvo help [COMMAND [SUBCOMMAND]]   (kelvo COMMAND --help)\n"
                 "       kelvo --version\n\ncommands:\n");
    for (const kelvo::Subcommand& c : kelvo::subcommands())
        std::fprintf(out, "  %-8s %s\n", c.name.c_str(), c.summary.c_str());
    std::fprintf(out, "\noptions:\n  -h, --help      prints this help\n  -V, --version   prints the version\n");
}

int unknown(const std::string& name) {
    std::fprintf(stderr, "kelvo: unknown command '%s' (kelvo --help lists them)\n", name.c_str());
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        usage(stderr);
        return 2;
    }
    const std::string name = argv[1];
    // A bare `help` must be caught here, because the branch below reads argv[2].
    if (name == "--help" || name == "-h" || (name == "help" && argc == 2)) {
        usage(stdout);
        return 0;
    }
    if (name == "--version" || name == "-V") {
        std::printf("kelvo %s\n", KELVO_VERSION);
        return 0;
    }
    // `kelvo help CMD [SUB...]` is `kelvo CMD [SUB...] --help`.
    if (name == "help") {
        const kelvo::Subcommand* command = kelvo::findSubcommand(argv[2]);
        if (!command) return unknown(argv[2]);
        std::vector<std::string> args(argv + 3, argv + argc);
        // Goes last so that SUB keeps its place: `kelvo help sim merge` runs sim with "merge",
        // "--help", and merge is recognised only as the first word.
        args.push_back("--help");
        return command->run(args);
    }
    const kelvo::Subcommand* command = kelvo::findSubcommand(name);
    if (!command) return unknown(name);
    return command->run(std::vector<std::string>(argv + 2, argv + argc));
}
