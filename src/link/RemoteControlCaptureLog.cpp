// The capture log: a time-stamped record of packet traffic, one file per clock minute, written
// only while its folder exists.
#include "link/RemoteControl.h"

#include "platform/Clock.h"
#include "platform/MessageLoop.h"
#include "platform/UserPaths.h"

#include <cstdio>

namespace {

constexpr const char kLogStampFormat[] = "\r\n[%02d\xBA\xD0 %02d\xC3\xCA %d]"; // minute, second
constexpr const char kCaptureFolder[] = "/LogFile";

} // namespace

// The log is on while its folder exists; looked at again at most once a second, as it is asked
// for every chunk.
bool CRemoteControl::CaptureLogOn() {
    const std::int64_t tick = platform::MessageLoop::Instance().Now();
    if (m_strCaptureFolder.empty() || tick - m_nCaptureCheckTick >= kCaptureCheckPeriod ||
        tick < m_nCaptureCheckTick) {
        m_strCaptureFolder = platform::StateDir() + kCaptureFolder;
        m_bCaptureOn = platform::IsDirectory(m_strCaptureFolder);
        m_nCaptureCheckTick = tick;
    }
    return m_bCaptureOn;
}

void CRemoteControl::WriteCaptureLog(const char* text, int length) {
    if (text == nullptr || length <= 0 || !CaptureLogOn()) {
        return;
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    char path[512];
    std::snprintf(path, sizeof(path), "%s/zure_%02d-%02d.cap", m_strCaptureFolder.c_str(),
                  now.wHour, now.wMinute);
    // Created when missing, never truncated.
    std::FILE* file = std::fopen(path, "ab");
    if (file == nullptr) {
        return;
    }
    char stamp[64];
    const int n = std::snprintf(stamp, sizeof(stamp), kLogStampFormat, now.wMinute, now.wSecond,
                                now.wMilliseconds);
    std::fwrite(stamp, 1, static_cast<std::size_t>(n), file);
    std::fwrite(text, 1, static_cast<std::size_t>(length), file);
    std::fclose(file);
}
