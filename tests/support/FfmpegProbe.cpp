/*
 * Runs external video tools through a shell and reads their text output into probe structs.
 * ProbeVideo first asks ffprobe for the video streams' fields as key=value lines, then has ffmpeg
 * decode the whole file to the null muxer with errors turned fatal, taking the frame count from
 * its final statistics. ProbeWithGstreamer first checks whether avidemux exists, and only then
 * runs a verbose pipeline and counts the buffers its sink reports. Paths are single-quoted for the
 * shell before being put into any command.
 */
#include "support/FfmpegProbe.h"

#include <cstdio>
#include <sstream>

namespace {

// Wraps the path in single quotes, and each embedded quote closes the quoting, adds an escaped
// quote and reopens it: a'b becomes 'a'\''b'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}

// Runs a command and returns what it printed; status gets its exit status.
std::string Run(const std::string& command, int& status) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return out;
    }
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) {
        out.append(buffer, n);
    }
    // pclose gives the shell's wait status, which is 0 only for a normal exit with status 0.
    status = pclose(pipe);
    return out;
}

} // namespace

FfmpegProbe ProbeVideo(const std::string& path) {
    FfmpegProbe probe;
    int status = 0;
    const std::string fields =
        Run("ffprobe -v error -count_frames -select_streams v -show_entries "
            "stream=codec_name,pix_fmt,width,height,r_frame_rate,nb_read_frames "
            "-of default=nw=1 " +
                Quote(path) + " 2>/dev/null",
            status);
    probe.ran = status == 0;
    std::istringstream lines(fields);
    std::string line;
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        if (key == "codec_name") {
            // Each stream section prints one codec_name, so counting them counts the streams; with
            // several, the other fields hold the last stream's values.
            ++probe.streams;
            probe.codec = value;
        } else if (key == "pix_fmt") {
            probe.pixelFormat = value;
        } else if (key == "width") {
            probe.width = std::stoi(value);
        } else if (key == "height") {
            probe.height = std::stoi(value);
        } else if (key == "r_frame_rate") {
            probe.frameRate = value;
        } else if (key == "nb_read_frames" && value != "N/A") {
            // ffprobe prints N/A when it has no count, and the -1 default is then kept.
            probe.framesRead = std::stol(value);
        }
    }
    // -xerror turns any complaint into a failure; the closing statistics line counts the
    // frames that reached the null muxer.
    const std::string report = Run(
        "ffmpeg -nostdin -xerror -v error -stats -i " + Quote(path) + " -f null - 2>&1", status);
    probe.decodesClean = status == 0;
    // The statistics line is rewritten as decoding goes on, so the last "frame=" holds the final
    // count; stol skips the spaces after the equals sign.
    const auto at = report.rfind("frame=");
    if (probe.decodesClean && at != std::string::npos) {
        probe.framesDecoded = std::stol(report.substr(at + 6));
    }
    return probe;
}

GstreamerProbe ProbeWithGstreamer(const std::string& path) {
    GstreamerProbe probe;
    int status = 0;
    Run("gst-inspect-1.0 avidemux >/dev/null 2>&1", status);
    probe.available = status == 0;
    if (!probe.available) {
        return probe;
    }
    // The sink reports every buffer it takes; a demuxer error ends the pipeline with a failure.
    const std::string report = Run("gst-launch-1.0 -v filesrc location=" + Quote(path) +
                                       " ! avidemux ! fakesink silent=false 2>&1",
                                   status);
    // Any "ERROR" anywhere in the output marks the run unclean, even when the exit status is 0.
    probe.clean = status == 0 && report.find("ERROR") == std::string::npos;
    // Reset from -1 only once the element is known to exist, so -1 still means not run.
    probe.buffers = 0;
    // Each sink chain line in the verbose output is one buffer; the search resumes one past each
    // hit.
    for (std::size_t at = report.find("chain   *"); at != std::string::npos;
         at = report.find("chain   *", at + 1)) {
        ++probe.buffers;
    }
    return probe;
}
