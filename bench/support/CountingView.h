#pragma once
// A view whose archive window counts the pictures it draws, for the benchmarks that play the
// archive.

#include "archive/ArchiveDlg.h"
#include "link/RemoteControl.h"
#include "monitor/TavorinView.h"

#include <memory>

class CountingArchive : public CArchiveDlg {
public:
    long drawn = 0;
    void DrawChannel(int channel, CDC* pDC) override {
        if (pDC == nullptr) {
            ++drawn;
        }
        CArchiveDlg::DrawChannel(channel, pDC);
    }
    // The record key as the operator presses it.
    void PressRecord() { OnImagePlay(IDC_RECORD); }
};

class CountingView : public CTavorinView {
public:
    CountingArchive* archive = nullptr;
    std::unique_ptr<CArchiveDlg> MakeArchiveWindow() override {
        auto made = std::make_unique<CountingArchive>();
        archive = made.get();
        return made;
    }
    void OnInitialUpdate() override {
        CTavorinView::OnInitialUpdate();
        // Decoding as the program does it.
        Link()->SetDecodeWorkers(CRemoteControl::DefaultDecodeWorkers());
    }
};
