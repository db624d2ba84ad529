// tavorin-dvrsim: the recorder simulator from the command line. The first line of output is the
// port it listens on (127.0.0.1 only); SIGINT or SIGTERM end it cleanly.
#include "dvrsim/DvrSimulator.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    DvrSimOptions options;
    std::string strError;
    // Arguments after the program name are parsed; an error prints the message, then the usage,
    // and exits with status 2.
    if (!ParseDvrSimOptions(std::vector<std::string>(argv + 1, argv + argc), options, strError)) {
        std::fprintf(stderr, "tavorin-dvrsim: %s\n%s", strError.c_str(), DvrSimUsage().c_str());
        return 2;
    }
    // Help prints the usage to standard output and exits with status 0 without starting anything.
    if (options.bHelp) {
        std::fputs(DvrSimUsage().c_str(), stdout);
        return 0;
    }

    // The loop thread inherits the blocked signals; only this thread waits for them.
    sigset_t signals;
    // The mask is set before the simulator exists, so no thread it starts takes these signals with
    // their default action.
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    DvrSimulator simulator(options);
    // A failed Start prints the simulator's error and exits with status 1.
    if (!simulator.Start()) {
        std::fprintf(stderr, "tavorin-dvrsim: %s\n", simulator.Error().c_str());
        return 1;
    }
    std::printf("%u\n", static_cast<unsigned>(simulator.Port()));
    if (!options.bQuiet) {
        std::printf(
            "-- listening on 127.0.0.1:%u as %d-channel recorder, version %s, user \"%s\"\n",
            static_cast<unsigned>(simulator.Port()), options.nChannels, options.strVersion.c_str(),
            options.strUser.c_str());
    }
    // Both lines are flushed before the wait below, so a reader on a pipe gets the port at once.
    std::fflush(stdout);

    int nSignal = 0;
    // Waits until SIGINT or SIGTERM is pending, with nSignal telling which; the counters are read
    // after Stop.
    sigwait(&signals, &nSignal);
    simulator.Stop();
    if (!options.bQuiet) {
        const DvrSimCounters c = simulator.Counters();
        std::printf("-- stopped by signal %d after %d connections: %d packets received, %d sent "
                    "(%d live and %d playback pictures, %d dropped for a slow client; %d playback "
                    "results, %d stop replies, %d event files, %d alarm reports; %d logins "
                    "accepted, %d refused; %d PTZ commands; %d garbage chunks sent, %d bytes "
                    "skipped)\n",
                    nSignal, c.nConnections, c.nPacketsReceived, c.nPacketsSent, c.nLivePictures,
                    c.nPlaybackPictures, c.nPicturesDropped, c.nPlaybackResults, c.nStopReplies,
                    c.nEventFiles, c.nAlarmReports, c.nLoginsAccepted, c.nLoginsRefused,
                    c.nPtzCommands, c.nGarbageSent, c.nBytesSkipped);
    }
    return 0;
}
