// roruvidor-server: the RoruvIdor reference backend.
#include "app/command_line.h"
#include "app/roruvidor_server.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <pthread.h>
#include <thread>

using namespace roruvidor::server;

// Exit status is 2 for a bad command line, 1 when the server throws, and 0 after help or a normal
// stop.
int main(int argc, char **argv)
{
    const CommandLineResult parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (std::holds_alternative<HelpRequested>(parsed)) {
        std::cout << usageText();
        return 0;
    }
    if (const auto *error = std::get_if<CommandLineError>(&parsed)) {
        std::cerr << "roruvidor-server: " << error->message << "\n\n" << usageText();
        return 2;
    }
    const ServerOptions &options = std::get<ServerOptions>(parsed);

    // SIGINT and SIGTERM are taken by a waiting thread, which stops the server cleanly.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads created after this inherit the blocked mask, so SIGINT and SIGTERM stay pending for
    // sigwait instead of interrupting an arbitrary thread.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // With SIGPIPE ignored, writing to a socket the peer closed fails with an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        RoruvidorServer server(options);
        std::thread signalWaiter([&server, stopSignals] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            server.stop();
        });
        std::cout << "roruvidor-server listening on https://" << options.host << ":" << server.port()
                  << "/api/v1" << std::endl;
        server.run();
        // If run returns without a signal, the waiter is still blocked in sigwait. This pending
        // SIGTERM wakes it so join can return, and it calls stop once more on its way out.
        pthread_kill(signalWaiter.native_handle(), SIGTERM);
        signalWaiter.join();
    } catch (const std::exception &error) {
        std::cerr << "roruvidor-server: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
