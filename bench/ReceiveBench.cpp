// What the receive path costs over the bare library: a recorded stream of 704x240 live packets
// of four channels, split into 9129-byte chunks as the socket hands them over, goes through the
// link's parser, the decoder and the hand-over to the view, and is compared with tjDecompress2
// of the same pictures into a fixed buffer. The view's drawing is the display's cost, measured
// by the display benchmark; here it is reported on a line of its own. The same stream also goes
// through a second link that has taken one block of the largest size first: it must come back
// to normal speed and buffer size. Each side runs three times, interleaved; the best of each
// counts. Prints "ratio receive-vs-raw <value>" and "ratio after-huge-block-vs-receive <value>".
#include "dvrsim/ChannelMarkPainter.h"
#include "dvrsim/JpegEncoder.h"
#include "dvrsim/SceneRenderer.h"
#include "link/DvrPacket.h"
#include "link/RemoteControl.h"
#include "monitor/TavorinView.h"
#include "platform/AppEnvironment.h"
#include "platform/MessageLoop.h"
#include "res/SkinResources.h"
#include "support/LinkProbe.h"
#include "support/ViewProbe.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 704;
constexpr int kHeight = 240;
constexpr int kFrames = 64; // 16 per channel
constexpr int kRounds = 3;
constexpr int kQuality = 75;

struct Stream {
    std::vector<std::vector<BYTE>> jpegs;
    std::vector<std::vector<BYTE>> packets;
};

Stream& Recorded() {
    static Stream stream = [] {
        Stream s;
        JpegEncoder encoder;
        SimImage image(kWidth, kHeight);
        for (int i = 0; i < kFrames; ++i) {
            const int channel = i % 4;
            SceneRenderer::Render(image, channel, SceneRenderer::HomeView(), i * 100,
                                  "CAM" + std::to_string(channel + 1), "12:00:00");
            ChannelMarkPainter::Paint(image, channel, i % 2 == 1);
            std::vector<BYTE> jpeg = encoder.Encode(image, kQuality);
            std::vector<BYTE> packet(DVR_PACKET_SIZE + jpeg.size(), 0);
            const char version[DVR_PACKET_ID_SIZE] = "DVR PACKET1.2";
            BuildPacketHeader(packet.data(), version, static_cast<DWORD>(packet.size()),
                              DVR_TYPE_NORMAL, COMMAND_R_LIVE);
            SetPayloadWord(packet.data() + DVR_HEADER_SIZE, 3, static_cast<DWORD>(channel + 1));
            std::copy(jpeg.begin(), jpeg.end(), packet.begin() + DVR_PACKET_SIZE);
            s.jpegs.push_back(std::move(jpeg));
            s.packets.push_back(std::move(packet));
        }
        return s;
    }();
    return stream;
}

void BM_RawDecode(benchmark::State& state) {
    const Stream& stream = Recorded();
    tjhandle handle = tjInitDecompress();
    std::vector<unsigned char> out(static_cast<std::size_t>(DibRowBytes(kWidth)) * kHeight);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::vector<BYTE>& jpeg = stream.jpegs[i++ % stream.jpegs.size()];
        tjDecompress2(handle, jpeg.data(), static_cast<unsigned long>(jpeg.size()), out.data(),
                      kWidth, static_cast<int>(DibRowBytes(kWidth)), kHeight, TJPF_BGR,
                      TJFLAG_BOTTOMUP);
        benchmark::DoNotOptimize(out.data());
    }
    tjDestroy(handle);
    state.SetItemsProcessed(state.iterations());
}

// Takes the pictures the link hands over; draws them only when asked to.
class HandOverView : public CTavorinView {
public:
    bool draw = false;
    void DrawChannel(int channel, CDC* pDC) override {
        if (draw) {
            CTavorinView::DrawChannel(channel, pDC);
        } else {
            ViewProbe(*this).ChannelSeen()[channel] = TRUE;
        }
    }
};

struct Client {
    Client() {
        frame.Create(WS_POPUP, CRect(0, 0, 802, 602), nullptr, 0);
        view.CreateView(&frame, 1);
        link = view.Link();
        link->OnConnected(); // buffers of a connection; nothing is sent without a socket
        LinkProbe(*link).LastCommand() = SEND_LIVE; // as the live request leaves it
    }
    CWnd frame;
    HandOverView view;
    CRemoteControl* link = nullptr;
};

// Hands one packet to the link in chunks as the socket would.
void Receive(CRemoteControl* link, const std::vector<BYTE>& packet) {
    for (std::size_t at = 0; at < packet.size();) {
        const std::size_t n =
            std::min(static_cast<std::size_t>(link->ReadRoom()), packet.size() - at);
        link->ReceiveBytes(packet.data() + at, static_cast<int>(n));
        at += n;
    }
}

void ReceiveStream(benchmark::State& state, Client& client, bool draw) {
    client.view.draw = draw;
    const Stream& stream = Recorded();
    std::size_t i = 0;
    for (auto _ : state) {
        Receive(client.link, stream.packets[i++ % stream.packets.size()]);
    }
    state.SetItemsProcessed(state.iterations());
}

Client& NormalClient() {
    static Client client;
    return client;
}

// A link that has collected one block of the largest size it accepts.
Client& AfterHugeBlockClient() {
    static Client& client = []() -> Client& {
        static Client c;
        std::vector<BYTE> packet(DVR_PACKET_SIZE + CPacketAssembler::kMaxBlockSize, 0);
        const char version[DVR_PACKET_ID_SIZE] = "DVR PACKET1.2";
        BuildPacketHeader(packet.data(), version, static_cast<DWORD>(packet.size()),
                          DVR_TYPE_NORMAL, COMMAND_R_LIVE);
        SetPayloadWord(packet.data() + DVR_HEADER_SIZE, 3, 1);
        Receive(c.link, packet);
        return c;
    }();
    return client;
}

void BM_ReceivePath(benchmark::State& state) {
    ReceiveStream(state, NormalClient(), false);
}
void BM_ReceiveAndDraw(benchmark::State& state) {
    ReceiveStream(state, NormalClient(), true);
}
void BM_ReceiveAfterHugeBlock(benchmark::State& state) {
    ReceiveStream(state, AfterHugeBlockClient(), false);
}

// Collects pictures per second of each run.
class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto it = run.counters.find("items_per_second");
            if (it != run.counters.end()) {
                const std::string name = run.benchmark_name();
                double& best = name.find("Raw") != std::string::npos    ? raw
                               : name.find("Draw") != std::string::npos ? drawn
                               : name.find("Huge") != std::string::npos ? afterHuge
                                                                        : path;
                best = std::max(best, static_cast<double>(it->second));
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double raw = 0;
    double path = 0;
    double drawn = 0;
    double afterHuge = 0;
};

} // namespace

int main(int argc, char** argv) {
    platform::AppEnvironment environment(argc, argv);
    RegisterSkinResources();
    platform::MessageLoop::Instance().UseVirtualTime();
    for (int round = 0; round < kRounds; ++round) {
        benchmark::RegisterBenchmark("BM_RawDecode", BM_RawDecode);
        benchmark::RegisterBenchmark("BM_ReceivePath", BM_ReceivePath);
        benchmark::RegisterBenchmark("BM_ReceiveAndDraw", BM_ReceiveAndDraw);
        benchmark::RegisterBenchmark("BM_ReceiveAfterHugeBlock", BM_ReceiveAfterHugeBlock);
    }
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double raw = reporter.raw > 0 ? reporter.raw : 1.0;
    std::printf("raw pictures/s %.0f\nreceive pictures/s %.0f\n", reporter.raw, reporter.path);
    std::printf("receive and draw pictures/s %.0f (%.3f of raw)\n", reporter.drawn,
                reporter.drawn / raw);
    std::printf("ratio receive-vs-raw %.3f\n", reporter.path / raw);
    const double path = reporter.path > 0 ? reporter.path : 1.0;
    std::printf("after a huge block: pictures/s %.0f, picture buffers %d bytes each (normal %d)\n",
                reporter.afterHuge, AfterHugeBlockClient().link->Assembler().BlockCapacity(),
                NormalClient().link->Assembler().BlockCapacity());
    std::printf("ratio after-huge-block-vs-receive %.3f\n", reporter.afterHuge / path);
    return 0;
}
