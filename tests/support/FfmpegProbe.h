#pragma once
// Asks the independent reader, ffprobe and ffmpeg, what it makes of a video file.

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
