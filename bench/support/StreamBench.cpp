/*
 * Builds and measures benchmark inputs. It renders simulator scenes to JPEG and times how fast
 * turbojpeg decodes them into bottom-up BGR rows. It also reads the calling thread's CPU time and
 * the process's resident memory, and turns a fixed local noon into epoch seconds. Only the
 * three-argument RawDecodeRate calls anything here: it passes SimulatorPictures' output straight
 * to the decoding overload, and the remaining helpers stand alone.
 */
#include "support/StreamBench.h"

#include "dvrsim/ChannelMarkPainter.h"
#include "dvrsim/JpegEncoder.h"
#include "dvrsim/SceneRenderer.h"

#include <turbojpeg.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

std::vector<std::vector<BYTE>> SimulatorPictures(int width, int height, int quality) {
    JpegEncoder encoder;
    SimImage image(width, height);
    std::vector<std::vector<BYTE>> jpegs;
    // Sixteen pictures cycle through channels 0 to 3 four times, flip the paint flag on odd
    // indexes and pass i*100 as the counter; for example i=5 renders channel 1 labelled "CAM2"
    // with the flag set.
    for (int i = 0; i < 16; ++i) {
        SceneRenderer::Render(image, i % 4, SceneRenderer::HomeView(), i * 100,
                              "CAM" + std::to_string(i % 4 + 1), "12:00:00");
        ChannelMarkPainter::Paint(image, i % 4, i % 2 == 1);
        jpegs.push_back(encoder.Encode(image, quality));
    }
    return jpegs;
}

double RawDecodeRate(const std::vector<std::vector<BYTE>>& jpegs, int width, int height) {
    using Clock = std::chrono::steady_clock;
    tjhandle handle = tjInitDecompress();
    // The output buffer is pitch*height bytes with the DIB row pitch, so every decode writes a
    // full padded bottom-up image into the one reused buffer.
    const int pitch = static_cast<int>(DibRowBytes(width));
    std::vector<unsigned char> out(static_cast<std::size_t>(pitch) *
                                   static_cast<std::size_t>(height));
    double best = 0;
    // Each of the three rounds decodes for about 700 ms, and only the fastest rate is kept, so one
    // round slowed by other work does not lower the result.
    for (int round = 0; round < 3; ++round) {
        const auto start = Clock::now();
        int n = 0;
        while (Clock::now() - start < std::chrono::milliseconds(700)) {
            // Pictures are taken in turn by n modulo the count, so the vector must not be empty.
            const std::vector<BYTE>& jpeg = jpegs[static_cast<std::size_t>(n) % jpegs.size()];
            tjDecompress2(handle, jpeg.data(), static_cast<unsigned long>(jpeg.size()), out.data(),
                          width, pitch, height, TJPF_BGR, TJFLAG_BOTTOMUP);
            ++n;
        }
        // The rate divides by the measured time, which runs past 700 ms by the last decode; for
        // example 1400 decodes in 0.71 s give about 1972 pictures per second.
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        best = std::max(best, n / seconds);
    }
    tjDestroy(handle);
    return best;
}

double RawDecodeRate(int width, int height, int quality) {
    return RawDecodeRate(SimulatorPictures(width, height, quality), width, height);
}

double CpuSeconds() {
    rusage usage{};
    // RUSAGE_THREAD counts only the calling thread, so other threads' work is left out; the result
    // adds user and system time.
    getrusage(RUSAGE_THREAD, &usage);
    // Seconds and microseconds are summed separately, so a microsecond sum above one million still
    // divides into the right total, e.g. 900000+300000 adds 1.2 s.
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long ResidentKiB() {
    // The VmRSS value follows the six-character label and strtol skips the padding spaces; 0 comes
    // back when the line or the file cannot be read.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return 0;
}

std::int64_t ArchiveNoon() {
    // tm_mon counts from zero and tm_isdst = -1 lets mktime choose daylight saving, so the result
    // is local time and its epoch value depends on the machine's time zone.
    std::tm noon{};
    noon.tm_year = 2026 - 1900;
    noon.tm_mon = 11;
    noon.tm_mday = 10;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&noon));
}
