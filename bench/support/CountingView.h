#pragma once
// A view whose archive window counts the pictures it draws, for the benchmarks that play the
// archive.

#include "archive/ArchiveDlg.h"
#include "link/RemoteControl.h"
#include "monitor/TavorinView.h"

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
    void OnInitialUpdate() override {
        archive = new CountingArchive;
        m_pArchiveDlg = archive;
        CTavorinView::OnInitialUpdate();
        archive->Create(this, m_pRemoteControl);
        // Decoding as the program does it.
        m_pRemoteControl->SetDecodeWorkers(CRemoteControl::DefaultDecodeWorkers());
    }
};
