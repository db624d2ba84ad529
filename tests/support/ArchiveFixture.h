#pragma once
// The archive window of a connected view on virtual time, in UTC, with a recorded range from
// 2026-12-06 08:00:00 to 2026-12-12 18:30:00.

#include "support/ViewFixture.h"

#include <cstdint>
#include <vector>

class ArchiveFixture : public ViewFixture {
protected:
    static constexpr BYTE kInvalidDate = 4;

    void SetUp() override;
    void TearDown() override;

    // The login reply with the recorded range in the version's encoding.
    static fixtures::Bytes LoginReply(const char* version);
    // Logs in and presses the main view's Archive key; the packets sent so far are read.
    void EnterArchive(const char* version = kVersion12);
    // The day in the calendar and the time on the slider.
    void Choose(int year, int month, int day, int hour, int minute, int second);
    // A click in a control, and whatever it posted handled.
    void Click(CWnd& control);
    // The pixels of the status line where answers show.
    std::vector<std::uint8_t> StatusLine() const;
    // Paints the status line over so that a later text shows.
    void ClearStatusLine();
    // The status line as an answer with that code leaves it.
    std::vector<std::uint8_t> StatusLineOf(BYTE code);
};
