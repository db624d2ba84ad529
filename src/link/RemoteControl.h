#pragma once
// The link: the client's one connection to the recorder. A hidden child window of the main
// view that owns the socket, its timers and buffers, logs in, keeps the connection alive,
// repeats unanswered requests, reconnects, reassembles received packets and hands pictures,
// reports and the event file on through its interfaces: the live monitor's link events and
// picture sink, and the archive window's playback events.

#include "link/DecodePool.h"
#include "link/DvrPacket.h"
#include "link/LinkEvents.h"
#include "link/LinkRequests.h"
#include "link/LinkSession.h"
#include "link/PacketAssembler.h"
#include "link/PlaybackEvents.h"
#include "platform/Wnd.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMySocket;
class LinkProbe;

class CRemoteControl : public CWnd, private CPacketHandler, private CSessionTimers {
public:
    // Window timers; the response and reconnection timers are the session's.
    // The pause after an accepted login, before the stream is requested.
    static constexpr UINT kTimerLoginPause = 102;
    static constexpr UINT kTimerStop = 103;
    static constexpr UINT kTimerWatchdog = 105;
    static constexpr UINT kStopPeriod = 300;
    static constexpr UINT kWatchdogPeriod = 20000;
    static constexpr UINT kLoginPauseMs = 200;
    // Posted by the socket when a connection attempt failed (first parameter 1, second the
    // socket's error).
    static constexpr UINT WM_LINK_CONNECT_FAILED = WM_USER + 1;
    // Posted by a decode worker when a picture is decoded.
    static constexpr UINT WM_LINK_PICTURE_DECODED = WM_USER + 2;

    static constexpr int kSendBufSize = 1024;
    // Largest event log stored. Real logs hold a few thousand 10-byte records, tens of
    // kilobytes; a megabyte leaves room for thirty times that and still bounds what a recorder
    // can have written to disk.
    static constexpr int kMaxEventLogSize = 1024 * 1024;
    static constexpr int kMinShownPictureSize = 3072;
    static constexpr int kHolderCount = 16;
    // A picture reply naming a channel above this is not handed over.
    static constexpr int kMaxPictureChannel = 16;
    // Playback replies after a stop before the link gives up on the stream.
    static constexpr int kStopCountLimit = 20;
    // Pictures handed to each decode worker before the link waits for the oldest. Deep enough
    // that a worker always finds the next picture while the interface thread draws a run of
    // finished ones: with two per worker, workers and that thread slept and woke each other
    // for every picture and a fifth of the processors' time went idle.
    static constexpr int kPicturesInFlightPerWorker = 16;
    static constexpr unsigned kMostDecodeWorkers = 4;
    // The live stream of all channels.
    static constexpr WORD kSelAllChannels = 0x0100;
    // Live pictures are shown for the quad's four panes at most, in the trace's checks.
    static constexpr BYTE kLivePaneChannels = 4;

    CRemoteControl();
    ~CRemoteControl() override;

    // A hidden child of the live monitor, which hears the link's events and shows its live
    // pictures.
    BOOL Create(CWnd* pParent, CLinkEvents* pEvents, CPictureSink* pLive);
    // The archive window, which shows playback; null when there is none.
    void SetPlaybackEvents(CPlaybackEvents* pPlayback) { m_pPlayback = pPlayback; }
    // Starts connecting with these settings; FALSE when a socket is open already or cannot be.
    BOOL Connect(const ConnectionSettings& settings);
    // The settings the next login and reconnection use.
    void SetSettings(const ConnectionSettings& settings) { m_settings = settings; }
    BOOL Disconnect(BOOL bFull);
    void SendCommand(BYTE code, BOOL bWait);
    // The live stream of these channels (a channel, or kSelAllChannels for the quad).
    void RequestLive(WORD wSelChannel, BOOL bWait);
    void RequestPlayback(const PlayRequest& request, BOOL bWait);
    // The next playback pictures after this start the skip rule over.
    void RestartPlaySkip() { m_byPlaySkip = 1; }
    void SendPtz(BYTE ptzType, BYTE camera, BYTE index, BYTE pressed);
    void SetResponseTimer(BOOL bStart);
    void SetReconnectTimer(BOOL bStart, BOOL bFast);

    // Socket callbacks.
    void OnConnected();
    void OnSocketReceive();

    // Parses bytes as the socket would hand them over: at most ReadRoom() at once.
    void ReceiveBytes(const BYTE* data, int n);
    int ReadRoom() const { return m_assembler.ReadRoom(); }
    const CPacketAssembler& Assembler() const { return m_assembler; }

    // Decodes pictures on n worker threads (none: on the user-interface thread). Pictures are
    // still handed over one by one, in the order they came, on the user-interface thread.
    void SetDecodeWorkers(int nWorkers);
    // As many workers as the machine has processors, up to kMostDecodeWorkers; none on one.
    static int DefaultDecodeWorkers();
    int DecodeWorkers() const;
    // Hands over the pictures whose decode has finished, in order.
    void ShowDecodedPictures();
    // Waits for every picture still decoding and hands them over, in order.
    void FinishDecodes();

    // The capture log: one file per clock minute, only when its folder exists.
    void WriteCaptureLog(const char* text, int length);
    // Whether the capture log is written; callers skip formatting their lines when not.
    bool CaptureLogOn();

    // The protocol version the last login reply named.
    BYTE Version() const { return m_nVerifyVersionInfo; }
    // Where it is kept, for a reader that follows every later login.
    const BYTE* VersionSource() const { return &m_nVerifyVersionInfo; }
    // Unanswered requests repeated since the last answer.
    BYTE RetryCount() const { return m_session.RetryCount(); }
    // Why the last connection attempt failed, and the pause before the next try while the
    // link waits for the recorder (0 when it does not).
    CLinkEvents::Failure LastFailure() const { return m_lastFailure; }
    UINT NextTryPause() const { return m_session.Pause(); }
    // The last alarm report's status word.
    DWORD AlarmStatus() const { return m_dwAlarmStatus; }
    // The holder of a channel's last picture, which the windows borrow.
    const CJpegFrame* Holder(int c) const {
        return m_pHolders.at(static_cast<std::size_t>(c)).get();
    }
    // The last playback request.
    const PlayRequest& LastPlayRequest() const { return m_playRequest; }

protected:
    void OnTimer(UINT nIDEvent) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    // Tests set up the state a recorder's earlier replies would have left.
    friend class LinkProbe;

    // What the hand-over of a picture needs to know of the moment it came.
    static constexpr int kNotedPayloadWords = 4;
    struct PictureNotes {
        BOOL bLive = TRUE;
        BOOL bFirst = FALSE;
        BYTE nCurrentChannel = 0;
        BOOL bNoCheckJpeg = FALSE;
        int nImageSize = 0;
        DVR_PACKET_HEADER header{};
        DWORD dwPayload[kNotedPayloadWords] = {};
    };

    BOOL OpenSocket();
    // Shows a decoded picture on a window that has its channel.
    void ShowOn(CPictureSink& sink, int c, CJpegFrame& decoder);
    void AllocBuffers();
    void FreeBuffers();
    void BuildPacket(BYTE code, int headerLength);
    void SendRaw(const BYTE* data, int length);
    void LogSentPacket(BYTE code, const BYTE* payload);
    void RetryRequest(BYTE code);
    void TryReconnect();
    // Opens a new connection attempt and says so.
    void StartAttempt();
    void StartWatchdog();
    void RequestStream();
    // One handler per reply, given the whole packet. Those of replies that may carry a data
    // block say whether it is collected.
    void OnLoginReply(const BYTE* packet);
    void OnAlarmReport(const BYTE* packet);
    void OnStopReply(const BYTE* packet);
    PacketAction OnLiveReply(const BYTE* packet);
    PacketAction OnRecorderReply(const BYTE* packet);
    PacketAction OnEventLogReply(const DVR_PACKET_HEADER& header, const BYTE* packet);
    // The packet assembler's handler.
    PacketAction OnPacket(const DVR_PACKET_HEADER& header, const BYTE* packet) override;
    bool OnContinuation() override;
    void OnBlockComplete(BOOL bFirst) override;
    void OnBlockChunk() override;
    // The session's timers are this window's.
    UINT StartTimer(UINT id, UINT ms) override { return SetTimer(id, ms); }
    void StopTimer(UINT id) override { KillTimer(id); }
    // The 32 payload bytes of a packet, for the replies that read them.
    const BYTE* CopyPayload(const BYTE* packet);
    // Forgets the data block collected.
    void ResetReceive() { m_assembler.ResetBlock(); }
    void HandOverLive(BOOL bFirst);
    void HandOverPlayback(BOOL bFirst);
    PictureNotes TakeNotes(BOOL bFirst) const;
    bool ArchiveActive() const;
    // Pictures are due: the live stream, or playback under way.
    bool StreamExpected() const;
    void ShowLive(const PictureNotes& notes, CJpegFrame& decoder, BYTE decoded);
    // False when the skip rule dropped the picture.
    bool ShowPlayback(const PictureNotes& notes, CJpegFrame& decoder, BYTE decoded);
    void DecodeOnWorker(const PictureNotes& notes, BOOL bSkipCheck);
    // What the worker does after decoding a picture: stretch it for its pane.
    std::array<CSize, kHolderCount> PaneSizes(const PictureNotes& notes) const;
    std::function<void(CJpegFrame&, BYTE)>
    PlanStretch(const PictureNotes& notes, const std::array<CSize, kHolderCount>& panes) const;
    void ShowDecoded(std::unique_ptr<CDecodePool::Job> job);
    // Decodes on this thread the next picture no worker has started, and hands over what is
    // done.
    void DecodeHere();
    // Forgets the pictures still decoding: they belong to a connection that ended.
    void DropDecodes();
    void StoreEventFile();
    // Moves the decoder's picture into holder c and returns the holder.
    CJpegFrame* StorePicture(int c, CJpegFrame& decoder);
    void CheckFirstChunk(int errorSlot, BYTE maxShownChannel, const PictureNotes& notes);
    void ToggleActivity();

    BYTE m_nVerifyVersionInfo = 2;
    BYTE m_nCurrentChannel = 0;
    BYTE m_nDecodeChannel = 0;
    DWORD m_dwAlarmStatus = 0;
    WORD m_wAlarmConfig = 0x0501;
    BYTE m_byPlaySkip = 0;
    std::unique_ptr<CMySocket> m_pSocket;
    // The last picture of each channel, which the windows borrow.
    std::array<std::unique_ptr<CJpegFrame>, kHolderCount> m_pHolders;
    std::unique_ptr<CJpegFrame> m_pLiveDecoder;
    std::unique_ptr<CJpegFrame> m_pPlayDecoder;
    std::unique_ptr<BYTE[]> m_pHeaderBuf;
    std::unique_ptr<BYTE[]> m_pPayloadBuf;
    // The header of the last packet received, which a picture in its chunk is checked by.
    DVR_PACKET_HEADER m_lastHeader{};
    std::unique_ptr<BYTE[]> m_pLoginBuf;
    BYTE m_byLastCommand = 0;
    std::unique_ptr<BYTE[]> m_pSendBuf;
    BYTE m_byPrevCommand = 0;
    BOOL m_bStopPending = FALSE;
    WORD m_wPtzCommandInfo = 0;
    WORD m_wPtzTarget = 0;
    WORD m_wStopCount = 0;
    char m_szVersion[16] = {};
    BOOL m_bNoCheckJpeg = FALSE;
    // A login was sent and its reply has not come yet.
    BOOL m_bAwaitingLogin = FALSE;
    // An event log was asked for and its reply has not been stored yet.
    BOOL m_bEventLogRequested = FALSE;

    CPacketAssembler m_assembler{*this};
    CLinkSession m_session{*this};
    CLinkEvents::Failure m_lastFailure = CLinkEvents::Failure::kNone;
    CLinkEvents* m_pEvents = nullptr;
    CPictureSink* m_pLive = nullptr;
    CPlaybackEvents* m_pPlayback = nullptr;
    ConnectionSettings m_settings;
    // The channels of the live stream, the last playback request and the PTZ camera, kept for
    // the requests repeated or sent again after a login.
    WORD m_wLiveChannels = kSelAllChannels;
    PlayRequest m_playRequest;
    BYTE m_byPtzCamera = 0;
    // A socket retired while its own notification runs; deleted once that has returned.
    std::unique_ptr<CMySocket> m_pRetiredSocket;
    bool m_bInReceive = false;
    // Capture log folder and whether it exists, looked at no more than once a period.
    static constexpr std::int64_t kCaptureCheckPeriod = 1000;
    std::string m_strCaptureFolder;
    bool m_bCaptureOn = false;
    std::int64_t m_nCaptureCheckTick = 0;
    std::unique_ptr<CDecodePool> m_pDecodePool;
    // Notes of the pictures in the pool, oldest first, and jobs ready for the next ones.
    std::deque<PictureNotes> m_decodeNotes;
    std::vector<std::unique_ptr<CDecodePool::Job>> m_freeJobs;
};
