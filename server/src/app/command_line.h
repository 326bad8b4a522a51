// Parsing of roruvidor-server's command line.
#pragma once

#include "app/server_options.h"

#include <string>
#include <variant>
#include <vector>

namespace roruvidor::server {

// Carries no data: --help or -h was seen.
struct HelpRequested
{};

// message is ready to show as is, e.g. "unknown option --port".
struct CommandLineError
{
    std::string message;
};

using CommandLineResult = std::variant<ServerOptions, HelpRequested, CommandLineError>;

CommandLineResult parseCommandLine(const std::vector<std::string> &arguments);

std::string usageText();

} // namespace roruvidor::server
