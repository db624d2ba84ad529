/*
 * Runs a private cupsd for tests. One process-wide temporary folder, made by mkdtemp on first use,
 * holds the server's socket, and each Start rebuilds a run tree inside it with the configuration,
 * spool, logs and PDF output. Start writes the server's two config files and the PDF backend's
 * per-queue file, forks the server, polls until its socket appears, and then adds a PDF queue with
 * lpadmin and makes it the default. Stop kills and reaps the server and removes what Start
 * created, and Start calls Stop first, so two runs never overlap. WaitForPdf reads the backend log
 * and output folder that Start laid out.
 */
#include "support/PrivatePrintService.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kLpadmin = "/usr/sbin/lpadmin";
constexpr const char* kPdfBackend = "/usr/lib/cups/backend/cups-pdf";
constexpr const char* kPdfModel = "lsb/usr/cups-pdf/CUPS-PDF_opt.ppd";
// The PDF backend reads its settings for queue Q only from this folder, as cups-pdf-Q.conf.
constexpr const char* kBackendConfFolder = "/etc/cups";
// Both waits poll at this step, so the start wait below makes about 100 checks in its 10 seconds.
constexpr auto kPollStep = std::chrono::milliseconds(100);
constexpr int kStartSeconds = 10;
// The line WaitForPdf looks for in the backend's log.
constexpr const char* kFinished = "PDF creation successfully finished";

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// The lambda runs on the first call only, so every caller in the process gets the same folder.
// mkdtemp replaces the XXXXXX in the pattern's own buffer. The result is empty when mkdtemp fails,
// and Available reports that case.
std::string Folder() {
    static const std::string folder = [] {
        std::string pattern = (fs::temp_directory_path() / "tavorin-print.XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        return made != nullptr ? std::string(made) : std::string();
    }();
    return folder;
}

// Output is discarded; the result is true only when the shell reports exit status 0.
bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

PrivatePrintService::PrivatePrintService() {
    // Every client library call of this process goes to the private socket, never to the
    // machine's own service.
    setenv("CUPS_SERVER", SocketPath().c_str(), 1);
}

// Stop runs first, so the server no longer writes into the folder while it is being removed.
PrivatePrintService::~PrivatePrintService() {
    Stop();
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
}

// The checks run in order (tools, root and a writable config folder, temporary folder), and why
// names the first one that fails.
bool PrivatePrintService::Available(std::string& why) {
    for (const char* tool : {kCupsd, kLpadmin, kPdfBackend}) {
        if (access(tool, X_OK) != 0) {
            why = std::string(tool) + " is not installed";
            return false;
        }
    }
    if (geteuid() != 0 || access(kBackendConfFolder, W_OK) != 0) {
        why = "the PDF backend needs root and a writable " + std::string(kBackendConfFolder);
        return false;
    }
    if (Folder().empty()) {
        why = "no temporary folder";
        return false;
    }
    return true;
}

// The path is built once from Folder, so it stays fixed for the process; the constructor points
// CUPS_SERVER at it.
const std::string& PrivatePrintService::SocketPath() {
    static const std::string path = Folder() + "/cups.sock";
    return path;
}

bool PrivatePrintService::Start(std::string& error) {
    Stop();
    m_root = Folder() + "/run";
    std::error_code ignored;
    // Wiping the run tree first leaves nothing from an earlier Start.
    fs::remove_all(m_root, ignored);
    for (const char* sub : {"", "/conf", "/spool", "/cache", "/state", "/log", "/out", "/pdf"}) {
        fs::create_directories(m_root + sub);
        // The mode is set explicitly because the process umask may have narrowed what
        // create_directories made.
        chmod((m_root + sub).c_str(), 0755);
    }
    // Filters run as an unprivileged user and need somewhere to write.
    fs::create_directories(m_root + "/tmp");
    chmod((m_root + "/tmp").c_str(), 01777);
    // mkdtemp makes the folder 0700, and opening it to 0755 lets processes of other users reach
    // the run tree inside it.
    chmod(Folder().c_str(), 0755);

    // The server listens only on the socket path, and the Location block admits every client of
    // that socket.
    WriteText(m_root + "/conf/cupsd.conf", "Listen " + SocketPath() +
                                               "\nBrowsing No\nWebInterface No\nLogLevel warn\n"
                                               "<Location />\n  Order allow,deny\n  Allow all\n"
                                               "</Location>\n");
    WriteText(m_root + "/conf/cups-files.conf",
              "ServerRoot " + m_root + "/conf\nRequestRoot " + m_root + "/spool\nTempDir " +
                  m_root + "/tmp\nCacheDir " + m_root + "/cache\nStateDir " + m_root +
                  "/state\nErrorLog " + m_root + "/log/error_log\nAccessLog " + m_root +
                  "/log/access_log\nPageLog " + m_root + "/log/page_log\n");
    // Because kBackendConfFolder is shared by the whole machine, the process ID keeps queues and
    // backend files apart: pid 4242 gives a queue name ending in 4242 and /etc/cups/cups-pdf-<that
    // queue>.conf.
    m_queue = "TavorinTest" + std::to_string(getpid());
    m_backendConf = std::string(kBackendConfFolder) + "/cups-pdf-" + m_queue + ".conf";
    WriteText(m_backendConf, "Out " + m_root + "/out\nAnonDirName " + m_root + "/out\nSpool " +
                                 m_root + "/pdf\nLog " + m_root + "/log\n");

    const std::string conf = m_root + "/conf/cupsd.conf";
    const std::string files = m_root + "/conf/cups-files.conf";
    // -f keeps cupsd in the foreground, so m_pid is the server itself and Stop can kill it and
    // wait for it; -c and -s name the two files written above.
    const char* argv[] = {kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
    // The server must not outlive a test that dies mid-way, nor hold the test's output open
    // (ctest waits for that pipe to close).
    m_pid = fork();
    if (m_pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        execv(kCupsd, const_cast<char**>(argv));
        // Reached only when execv failed; _exit skips the atexit handlers and stdio buffers the
        // child copied from the parent.
        _exit(127);
    }
    if (m_pid < 0) {
        m_pid = -1;
        error = "cupsd could not be started";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
    struct stat st {};
    // The path must exist and also be a socket. On timeout the error carries the server's log.
    while (stat(SocketPath().c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) {
        if (std::chrono::steady_clock::now() > deadline) {
            error = "cupsd did not open its socket: " + ErrorLog();
            return false;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    // -h with the socket path sends lpadmin to this server; the quotes keep the path whole for the
    // shell. -p creates the queue, -E enables it, -v gives the device URI, -m the model, and the
    // second call makes it the default.
    const std::string host = std::string(kLpadmin) + " -h '" + SocketPath() + "'";
    if (!Run(host + " -p " + m_queue + " -E -v cups-pdf:/" + m_queue + " -m " + kPdfModel) ||
        !Run(host + " -d " + m_queue)) {
        error = "the PDF queue could not be set up: " + ErrorLog();
        return false;
    }
    return true;
}

// Each step checks its own state, so a call before Start, or a second call, only tries to remove
// the socket.
void PrivatePrintService::Stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
    if (!m_backendConf.empty()) {
        std::remove(m_backendConf.c_str());
        m_backendConf.clear();
    }
    std::error_code ignored;
    // Removing the socket keeps the next Start's wait from taking a stale file for a live server.
    fs::remove(SocketPath(), ignored);
    if (!m_root.empty()) {
        fs::remove_all(m_root, ignored);
        m_root.clear();
    }
}

// The do-while checks at least once, even with seconds of 0. A missing log reads as empty text and
// counts as not finished. The result is the first .pdf that directory iteration yields.
std::string PrivatePrintService::WaitForPdf(int seconds) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // The backend writes the file in place: it is whole once its log says so.
    const std::string backendLog = m_root + "/log/cups-pdf-" + m_queue + "_log";
    do {
        std::ifstream log(backendLog);
        const std::string text((std::istreambuf_iterator<char>(log)),
                               std::istreambuf_iterator<char>());
        if (text.find(kFinished) == std::string::npos) {
            std::this_thread::sleep_for(kPollStep);
            continue;
        }
        std::error_code ec;
        // The error_code form yields an empty iteration, rather than throwing, when the folder is
        // missing.
        for (const auto& entry : fs::directory_iterator(m_root + "/out", ec)) {
            if (entry.path().extension() == ".pdf") {
                return entry.path().string();
            }
        }
        std::this_thread::sleep_for(kPollStep);
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
}

// The result is empty when the log file does not exist.
std::string PrivatePrintService::ErrorLog() const {
    std::ifstream in(m_root + "/log/error_log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
