#include "cli/SendCommands.h"

#include <CLI/CLI.hpp>

// Placeholder until the send run lands: the subcommands are added there.
void AddSendCommands(CLI::App& /*app*/, int& /*exitCode*/) {}
