#pragma once
// A main view with its link and archive window on virtual time, beside a scripted recorder on
// loopback. The view records what the link asks of it.

#include "archive/ArchiveDlg.h"
#include "link/DvrPacket.h"
#include "link/RemoteControl.h"
#include "monitor/TavorinView.h"
#include "platform/MessageLoop.h"
#include "support/ArchiveProbe.h"
#include "support/Controls.h"
#include "support/LinkProbe.h"
#include "support/ScriptedRecorder.h"
#include "support/ViewProbe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// An archive window that counts what the link tells it beyond drawing.
class RecordingArchive : public CArchiveDlg {
public:
    explicit RecordingArchive(CAviRecorder::Notifier recorderWatch)
        : CArchiveDlg(std::move(recorderWatch)) {}

    int eventFilesStored = 0;
    void OnEventFileStored() override {
        ++eventFilesStored;
        CArchiveDlg::OnEventFileStored();
    }
    // Presses on the window itself (where a windowed archive starts moving).
    int windowPresses = 0;
    void OnLButtonDown(UINT nFlags, CPoint point) override {
        ++windowPresses;
        CArchiveDlg::OnLButtonDown(nFlags, point);
    }
};

class RecordingView : public CTavorinView {
public:
    RecordingArchive* recordingArchive = nullptr;
    // Given to the archive window's recorder, when set before the view is created.
    CAviRecorder::Notifier recorderWatch;
    std::unique_ptr<CArchiveDlg> MakeArchiveWindow() override {
        auto archive = std::make_unique<RecordingArchive>(recorderWatch);
        recordingArchive = archive.get();
        return archive;
    }

    struct Status {
        std::int64_t at;
        int code;
        int retry;
        bool operator==(const Status&) const = default;
    };
    std::vector<Status> statuses;
    int disconnects = 0;
    std::vector<int> drawn;
    int activity = 0;

    void DrawStatus(int code) override {
        statuses.push_back({platform::MessageLoop::Instance().Now(), code,
                            Link() != nullptr ? Link()->RetryCount() : 0});
        CTavorinView::DrawStatus(code);
    }
    void Disconnect() override {
        ++disconnects;
        CTavorinView::Disconnect();
    }
    void DrawChannel(int channel, CDC* pDC) override {
        if (pDC == nullptr) {
            drawn.push_back(channel);
        }
        CTavorinView::DrawChannel(channel, pDC);
    }
    void ToggleActivity() override {
        ++activity;
        CTavorinView::ToggleActivity();
    }
};

class ViewFixture : public testing::Test {
protected:
    static constexpr const char* kVersion12 = "DVR PACKET1.2";

    void SetUp() override;
    void TearDown() override;

    // Connects the link to the scripted recorder and answers nothing yet.
    void ConnectLink();
    // Connects, reads the login and accepts it, and lets the pause after it pass; returns the
    // packets sent after the login.
    std::vector<fixtures::ClientPacket> LogIn(const char* version = kVersion12,
                                              std::uint32_t channelInfo = 4);
    // Lets the link read and handle everything the recorder has sent, with what that posts.
    void Pump();
    // Gives the link one received chunk as its socket would.
    void Feed(const fixtures::Bytes& chunk);
    // Buffers of a connected link without a socket, for chunk-level tests.
    void PrepareBuffers();

    platform::MessageLoop& loop = platform::MessageLoop::Instance();
    fixtures::ScriptedRecorder recorder;
    CWnd frame;
    RecordingView view;
    CRemoteControl* link = nullptr;
    CArchiveDlg* archive = nullptr;
    std::string tempDir;
    std::string oldCwd;
};
