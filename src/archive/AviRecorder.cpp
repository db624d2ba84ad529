// The capture side of the AVI recording: the queue, its memory bound, the frames and the
// worker's life. Writing the files is in AviRecorderSave.cpp.
#include "archive/AviRecorder.h"

#include "platform/AviWriter.h"
#include "platform/DebugOutput.h"
#include "platform/DibBits.h"
#include "platform/TraceConsole.h"
#include "platform/WorkerThread.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Bytes of a picture on its way to the capture worker: 32 bits a pixel.
std::uint64_t PictureBytes(const CBitmap& bitmap) {
    const CSize size = bitmap.GetSize();
    return std::uint64_t{static_cast<std::uint32_t>(size.cx)} *
           static_cast<std::uint32_t>(size.cy) * 4;
}
// Pictures kept for reuse: enough for the captures of a busy moment.
constexpr std::size_t kSparePictures = 8;

} // namespace

const BITMAPINFOHEADER& CAviRecorder::HeaderOf(const FrameBlock& block) {
    return *reinterpret_cast<const BITMAPINFOHEADER*>(block.get());
}

std::size_t CAviRecorder::ColourTableBytes(const BITMAPINFOHEADER& bih) {
    return bih.biClrUsed * kColourBytes;
}

std::size_t CAviRecorder::BlockBytes(const FrameBlock& block) {
    const BITMAPINFOHEADER& bih = HeaderOf(block);
    return kHeaderBytes + ColourTableBytes(bih) + bih.biSizeImage;
}

CAviRecorder::CAviRecorder(Notifier notifier) : m_notifier(std::move(notifier)) {}

CAviRecorder::~CAviRecorder() {
    StopCapture();
    WaitIdle();
}

void CAviRecorder::SetMemoryLimit(std::uint64_t bytes) {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_memoryLimit = bytes;
}

std::uint64_t CAviRecorder::GetMemoryLimit() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_memoryLimit;
}

std::uint64_t CAviRecorder::HeldBytes() const {
    return m_frameHeldBytes + m_queuedBytes;
}

bool CAviRecorder::HasRoom(std::uint64_t bytes) const {
    return HeldBytes() + bytes <= m_memoryLimit;
}

void CAviRecorder::NotePeak() {
    m_peakHeldBytes = std::max(m_peakHeldBytes, HeldBytes());
}

void CAviRecorder::CountLost(long frames) {
    m_lostFrames += frames;
}

void CAviRecorder::StartCapture(const std::string& folder) {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_bCapturing = true;
    m_bWantWhole = true;
    m_bCatchUpWanted = false;
    m_strFolder = folder;
    // The worker of the last recording may not have ended; it then serves this one.
    EnsureWorker();
}

void CAviRecorder::EnsureWorker() {
    if (m_bWorkerRunning) {
        return;
    }
    m_bWorkerRunning = true;
    if (m_captureThread.joinable()) {
        m_captureThread.join(); // it has ended: it cleared the flag as its last step
    }
    TRACE("ImageSave Thread Start\r\n");
    m_captureThread = std::thread(&CAviRecorder::CaptureThreadProc, this);
}

std::unique_ptr<CBitmap> CAviRecorder::TakePicture() {
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        if (!m_spare.empty()) {
            std::unique_ptr<CBitmap> bitmap = std::move(m_spare.back());
            m_spare.pop_back();
            return bitmap;
        }
    }
    auto bitmap = std::make_unique<CBitmap>();
    if (!bitmap->CreateCompatibleBitmap(kFrameWidth, kFrameHeight)) {
        return nullptr;
    }
    return bitmap;
}

BOOL CAviRecorder::IsBehind() {
    const std::lock_guard<std::mutex> hold(m_lock);
    const std::size_t held = m_queue.size() + (m_bPacking ? 1 : 0);
    if (!m_bCapturing || held < kSparePictures) {
        return FALSE;
    }
    m_bCatchUpWanted = true;
    return TRUE;
}

BOOL CAviRecorder::WantsWholePicture() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_bWantWhole ? TRUE : FALSE;
}

BOOL CAviRecorder::QueueFrame(std::unique_ptr<CBitmap> bitmap, std::int64_t msCaptured) {
    return QueuePicture(Picture{0, 0, std::move(bitmap), true, {}, {}, msCaptured, {}});
}

BOOL CAviRecorder::QueueDrawn(std::unique_ptr<CBitmap> bitmap, std::vector<CRect> drawn,
                              std::int64_t msCaptured) {
    return QueuePicture(
        Picture{0, 0, std::move(bitmap), false, std::move(drawn), {}, msCaptured, {}});
}

BOOL CAviRecorder::QueuePicture(Picture picture) {
    const std::uint64_t bytes = PictureBytes(*picture.bitmap);
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        if (!m_bCapturing) {
            return FALSE;
        }
        if (HasRoom(bytes)) {
            if (picture.whole) {
                m_bWantWhole = false;
            }
            picture.serial = ++m_nQueued;
            picture.bytes = bytes;
            picture.folder = m_strFolder;
            picture.fileName = m_strFileName;
            m_queue.push_back(std::move(picture));
            m_queuedBytes += bytes;
            NotePeak();
            m_signal.notify_all();
            return TRUE;
        }
        // What this picture drew is lost to the frames after it.
        m_bWantWhole = true;
        CountLost(1);
    }
    Note(kNoteFrameRefused);
    return FALSE;
}

void CAviRecorder::NameFiles(const std::string& fileName) {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_strFileName = fileName;
}

void CAviRecorder::StopCapture() {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_bCapturing = false;
    m_signal.notify_all();
}

void CAviRecorder::PrepareSparePictures() {
    std::size_t wanted;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        wanted = kSparePictures - std::min(kSparePictures, m_spare.size());
    }
    std::vector<std::unique_ptr<CBitmap>> made;
    for (std::size_t i = 0; i < wanted; ++i) {
        auto bitmap = std::make_unique<CBitmap>();
        if (!bitmap->CreateCompatibleBitmap(kFrameWidth, kFrameHeight)) {
            break;
        }
        made.push_back(std::move(bitmap));
    }
    const std::lock_guard<std::mutex> hold(m_lock);
    for (auto& bitmap : made) {
        if (m_spare.size() < kSparePictures) {
            m_spare.push_back(std::move(bitmap));
        }
    }
}

void CAviRecorder::CaptureThreadProc() {
    // Below the display: a worker that falls behind only makes the window capture less often.
    platform::LowerThreadPriority();
    PrepareSparePictures();
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
        // A segment ended is saved once every picture handed over before it is stored; the
        // pictures after it wait, so they land in the next file.
        const auto cutDue = [this] {
            return !m_cuts.empty() && m_cuts.front().lastSerial <= m_nStored;
        };
        m_signal.wait(hold, [&] {
            return cutDue() || !m_queue.empty() || (!m_bCapturing && m_cuts.empty());
        });
        if (cutDue()) {
            const Cut cut = m_cuts.front();
            hold.unlock();
            SaveSegment(cut);
            hold.lock();
            m_cuts.pop_front(); // only now: WaitIdle waits for the save
            m_signal.notify_all();
            continue;
        }
        if (m_queue.empty() && m_segment.pending) {
            // Told to end: the frame waiting for a later picture goes to disk before the frame
            // it is made of goes.
            hold.unlock();
            WriteFrame();
            hold.lock();
            continue;
        }
        if (m_queue.empty()) {
            m_bWorkerRunning = false; // told to end, and everything handed over is stored
            m_frameHeldBytes = 0;
            const FrameBlock lastFrame = std::move(m_frame);
            m_frameBytes = 0;
            m_signal.notify_all();
            hold.unlock();
            return;
        }
        Picture picture = std::move(m_queue.front());
        m_queue.pop_front();
        // Counted until stored, so the bound holds while it is packed.
        m_bPacking = true;
        hold.unlock();
        StoreFrame(picture);
        hold.lock();
        if (m_spare.size() < kSparePictures &&
            picture.bitmap->GetSize() == CSize(kFrameWidth, kFrameHeight)) {
            m_spare.push_back(std::move(picture.bitmap));
        }
        m_queuedBytes -= picture.bytes;
        m_frameHeldBytes = m_frameBytes;
        NotePeak();
        m_bPacking = false;
        m_nStored = picture.serial;
        m_signal.notify_all();
        if (m_bCatchUpWanted) {
            m_bCatchUpWanted = false;
            hold.unlock();
            Note(kNoteCaughtUp);
            hold.lock();
        }
    }
}

CAviRecorder::FrameBlock CAviRecorder::MakeDib(const CBitmap& bitmap, WORD bitCount,
                                               std::size_t* pBlockBytes, FrameBlock reuse) {
    const CSize size = bitmap.GetSize();
    const DWORD colours = bitCount <= 8 ? (1u << bitCount) : 0;
    const DWORD imageBytes = DibRowBytes(size.cx, bitCount) * static_cast<DWORD>(size.cy);
    const std::size_t blockBytes = kHeaderBytes + colours * kColourBytes + imageBytes;
    // Every byte is written below: the header, the colour table zeroed, the rows with their
    // padding.
    FrameBlock block = reuse != nullptr && BlockBytes(reuse) == blockBytes
                           ? std::move(reuse)
                           : FrameBlock(new (std::nothrow) BYTE[blockBytes]);
    if (block == nullptr) {
        TRACE("MAKE dib alloc error\r\n");
        return nullptr;
    }
    BITMAPINFOHEADER bih;
    bih.biSize = kHeaderBytes;
    bih.biWidth = size.cx;
    bih.biHeight = size.cy;
    bih.biPlanes = 1;
    bih.biBitCount = bitCount;
    bih.biCompression = BI_RGB;
    bih.biSizeImage = imageBytes;
    bih.biClrUsed = colours;
    std::memcpy(block.get(), &bih, kHeaderBytes);
    std::memset(block.get() + kHeaderBytes, 0, colours * kColourBytes);
    BYTE* rows = block.get() + kHeaderBytes + colours * kColourBytes;
    if (GetDIBits(bitmap, 0, size.cy, rows, bih) != size.cy) {
        return nullptr;
    }
    *pBlockBytes = blockBytes;
    return block;
}

bool CAviRecorder::BuildFrame(const Picture& picture) {
    const CBitmap& bitmap = *picture.bitmap;
    if (picture.whole) {
        m_frame = MakeDib(bitmap, 24, &m_frameBytes, std::move(m_frame));
        return m_frame != nullptr;
    }
    if (m_frame == nullptr) {
        return false;
    }
    const BITMAPINFOHEADER& bih = HeaderOf(m_frame);
    BYTE* rows = m_frame.get() + kHeaderBytes + ColourTableBytes(bih);
    for (const CRect& rect : picture.drawn) {
        if (!PackDIBRect(bitmap, rect, rows, bih)) {
            return false;
        }
    }
    return true;
}

void CAviRecorder::StoreFrame(const Picture& picture) {
    if (!m_segment.begun) {
        m_segment.begun = true;
        m_segment.msBegun = picture.ms;
        m_segment.folder = picture.folder;
    }
    const std::int64_t elapsed = std::max<std::int64_t>(0, picture.ms - m_segment.msBegun);
    const auto position = static_cast<DWORD>(elapsed * kStreamRate / (kStreamScale * kMsPerSecond));
    // A picture of a later position first writes the frame before it; one of the same
    // position is drawn into that frame.
    if (m_segment.pending && position > m_segment.pendingPosition) {
        WriteFrame();
    }
    if (BuildFrame(picture)) {
        m_segment.msLast = picture.ms;
        m_segment.fileName = picture.fileName;
        if (!m_segment.pending) {
            m_segment.pending = true;
            m_segment.pendingPosition = position;
        }
        // The file is made with the segment's first frame, so a folder that takes none is
        // known at once.
        if (m_segment.writer == nullptr && !m_segment.failed && !OpenSegment()) {
            SegmentFailed();
        }
        return;
    }
    // Nothing to build the next pictures on until a whole one comes.
    m_frame.reset();
    m_frameBytes = 0;
    const long lost = m_segment.pending ? 2 : 1;
    m_segment.pending = false;
    const std::lock_guard<std::mutex> hold(m_lock);
    m_bWantWhole = true;
    CountLost(lost);
}

void CAviRecorder::ReapWorkers() {
    bool ended;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        ended = !m_bWorkerRunning;
    }
    if (ended && m_captureThread.joinable()) {
        m_captureThread.join();
    }
}

void CAviRecorder::WaitIdle() {
    std::unique_lock<std::mutex> hold(m_lock);
    if (m_bCapturing) {
        m_signal.wait(hold, [this] { return m_queue.empty() && !m_bPacking && m_cuts.empty(); });
        return;
    }
    m_signal.wait(hold, [this] { return !m_bWorkerRunning; });
    hold.unlock();
    if (m_captureThread.joinable()) {
        m_captureThread.join();
    }
}

long CAviRecorder::GetLostFrames() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_lostFrames;
}

void CAviRecorder::ResetLostFrames() {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_lostFrames = 0;
}

std::uint64_t CAviRecorder::GetPeakHeldBytes() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_peakHeldBytes;
}

void CAviRecorder::Note(UINT note, WPARAM wParam, LPARAM lParam) {
    if (m_notifier) {
        m_notifier(note, wParam, lParam);
    }
}
