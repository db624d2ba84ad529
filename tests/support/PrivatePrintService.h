#pragma once
// A print service of the test's own: a cupsd on a Unix socket under a temporary folder (no
// network listener), its spool, cache and logs there too, with a PDF queue as the default
// printer whose output lands in that folder. The process's clients are pointed at the socket
// once, so a service that is not running means "no printer at all". Torn down by Stop or the
// destructor; a second run or a system cupsd never shares anything with it.

#include <string>
#include <sys/types.h>

class PrivatePrintService {
public:
    PrivatePrintService();
    ~PrivatePrintService();
    PrivatePrintService(const PrivatePrintService&) = delete;
    PrivatePrintService& operator=(const PrivatePrintService&) = delete;

    // Whether cupsd, lpadmin and the PDF backend are installed and may be run.
    static bool Available(std::string& why);
    // The socket every client of this process talks to.
    static const std::string& SocketPath();

    // Starts cupsd with a PDF queue as the default printer; false with the reason.
    bool Start(std::string& error);
    void Stop();

    // Waits (a bounded number of seconds) for the first job's PDF; empty when none came.
    std::string WaitForPdf(int seconds) const;
    // The service's error log, for failure messages.
    std::string ErrorLog() const;

private:
    std::string m_root;
    std::string m_queue;
    std::string m_backendConf;
    pid_t m_pid = -1;
};
