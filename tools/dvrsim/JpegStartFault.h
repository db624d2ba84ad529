#pragma once
// How the start of a picture is damaged on its way out: the three damaged starts the client
// repairs, all four starts in turn, or a start no client can repair.

enum class JpegStartFault {
    Intact,
    ExtraFf,      // FF FF D8 FF E0 00
    LostFf,       // D8 FF E0 00
    TwoBytes,     // two stray bytes before FF D8 FF E0 00
    Cycle,        // intact, then the three damaged starts, one per picture
    Unrepairable, // FF D8 FF DB: no JFIF header
};
