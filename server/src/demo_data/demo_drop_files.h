// The .eml files of demoDropMessages() in DATA_DIR/inbox-drop/<address>/, waiting for an account sync.
#pragma once

#include "demo_data/demo_messages.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace roruvidor::server {

// The RFC 5322 text of one drop message (UTF-8 headers encoded as RFC 2047 words, attachments in
// Base64), dated ageMinutes before nowMillis.
std::string demoEmlText(const DemoDropMessage &message, const std::string &recipient, std::int64_t nowMillis);

// Writes the files that are missing; an existing file is never overwritten. Returns how many it wrote.
int writeDemoDropFiles(const std::filesystem::path &dataDir, const std::string &address);

} // namespace roruvidor::server
