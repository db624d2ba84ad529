#pragma once
// Asks independent readers, ffprobe and ffmpeg, and GStreamer's AVI demuxer, what they make of
// a video file.

#include <string>

struct FfmpegProbe {
    bool ran = false;  // ffprobe answered
    int streams = 0;   // video streams
    std::string codec; // codec_name
    std::string pixelFormat;
    int width = 0;
    int height = 0;
    std::string frameRate;     // r_frame_rate, e.g. "30/1"
    long framesRead = -1;      // frames demuxed and decoded by ffprobe -count_frames
    bool decodesClean = false; // ffmpeg -xerror decodes it to the null muxer, exit 0
    long framesDecoded = -1;   // frames ffmpeg passed to the null muxer
};

FfmpegProbe ProbeVideo(const std::string& path);

struct GstreamerProbe {
    bool available = false; // gst-launch-1.0 with the avidemux element is installed
    bool clean = false;     // the pipeline ran to the end of the file without an error
    long buffers = -1;      // buffers that reached the sink
};

GstreamerProbe ProbeWithGstreamer(const std::string& path);
