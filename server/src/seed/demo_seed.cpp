#include "seed/demo_seed.h"

#include <stdexcept>

namespace roruvidor::server {

// Replaced by the seed's own implementation; until then the option refuses to start rather than
// pretending to have seeded anything.
void seedDemoData(ServerContext &)
{
    throw std::runtime_error("--seed-demo is not available in this build yet");
}

} // namespace roruvidor::server
