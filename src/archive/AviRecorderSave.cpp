// The file side of the AVI recording: the capture worker writes each frame into the file of
// the segment under way and finishes that file when the window ends the segment.
#include "archive/AviRecorder.h"

#include "platform/AviWriter.h"
#include "platform/TraceConsole.h"

#include <string>

void CAviRecorder::StartSave(const std::string& fileName) {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_cuts.push_back(Cut{m_nQueued, fileName});
    EnsureWorker();
    m_signal.notify_all();
}

bool CAviRecorder::OpenSegment() {
    auto writer = std::make_unique<platform::AviWriter>();
    if (!writer->Open(m_segment.folder)) {
        WriteTrace("open failed\n");
        return false;
    }
    const BITMAPINFOHEADER& first = HeaderOf(m_frame);
    platform::AviStreamInfo info;
    info.fccType = platform::streamtypeVIDEO;
    info.fccHandler = 0;
    info.dwScale = kStreamScale;
    info.dwRate = kStreamRate;
    info.dwSuggestedBufferSize = first.biSizeImage;
    info.rcFrame = CRect(0, 0, first.biWidth, first.biHeight);
    if (!writer->CreateStream(info)) {
        WriteTrace("avi create failed\n");
        return false;
    }
    if (!writer->SetFormat(m_frame.get(), kHeaderBytes + ColourTableBytes(first))) {
        WriteTrace("AVIStreamSetFormat failed\n");
        return false;
    }
    m_segment.writer = std::move(writer);
    return true;
}

void CAviRecorder::SegmentFailed() {
    m_segment.failed = true;
    Note(kNoteWriteFailed);
}

void CAviRecorder::WriteFrame() {
    m_segment.pending = false;
    // A file that failed takes no more frames; what it holds is kept.
    if (m_segment.failed) {
        ++m_segment.lost;
        return;
    }
    const BITMAPINFOHEADER& bih = HeaderOf(m_frame);
    const BYTE* rows = m_frame.get() + kHeaderBytes + ColourTableBytes(bih);
    if (!m_segment.writer->Write(m_segment.pendingPosition, rows, bih.biSizeImage,
                                 platform::AVIIF_KEYFRAME)) {
        WriteTrace("write  failed\n");
        ++m_segment.lost;
        SegmentFailed();
        return;
    }
    ++m_segment.frames;
    WriteTrace("m_nlFrameCnt %d\n", m_segment.frames);
    // A crash loses at most the last second: the headers then describe what is on disk, under
    // the name the file would get now.
    if (m_segment.frames == 1 || m_segment.msLast - m_segment.msFlushed >= kFlushMs) {
        m_segment.writer->SetIntendedName(m_segment.fileName);
        if (m_segment.writer->Flush()) {
            m_segment.msFlushed = m_segment.msLast;
        }
    }
}

void CAviRecorder::SaveSegment(const Cut& cut) {
    Note(kNoteSaveStarted);
    WriteTrace("RECORD SAVE AVI\n");
    WriteTrace("RECORD OPEN!!! \n");
    if (m_segment.pending) {
        WriteFrame();
    }
    WPARAM result = kSaved;
    long lost = m_segment.lost;
    if (m_segment.frames == 0 && lost == 0) {
        WriteTrace("AVI tempPtr = NULL\n");
        result = kNothingToSave;
    } else {
        if (m_segment.frames > 0 && !CommitSegment(cut.fileName)) {
            lost += m_segment.frames;
        }
        if (lost > 0) {
            result = kSaveFailed;
        } else {
            WriteTrace("AVIStreamSave OK\n");
        }
    }
    // A file not committed goes with its writer.
    m_segment = Segment{};
    if (lost > 0) {
        const std::lock_guard<std::mutex> hold(m_lock);
        CountLost(lost);
    }
    WriteTrace("RECORD Thread...!!\n");
    Note(kNoteSaveFinished, result, static_cast<LPARAM>(lost));
}

bool CAviRecorder::CommitSegment(const std::string& fileName) {
    if (m_segment.writer->CommitNumbered(fileName).empty()) {
        WriteTrace("write  failed\n");
        return false;
    }
    return true;
}
