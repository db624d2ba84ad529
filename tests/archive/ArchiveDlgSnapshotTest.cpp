// The archive window's save and print keys: the file's name and place, the file read back by an
// independent decoder, bad folders, and a real print job through a private print service whose
// PDF is rendered and compared with the window.
#include "support/ArchiveFixture.h"
#include "support/DibPicture.h"
#include "support/PrivatePrintService.h"
#include "support/RealInput.h"

#include "platform/MessageBox.h"
#include "platform/PrinterDC.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Size of the JPEG the save writes, checked against the decoded file; these are file-scope
// constants, distinct from CArchiveDlg::kWidth and kHeight used for the window store.
constexpr int kWidth = 740;
constexpr int kHeight = 560;
// Selecting this value leaves the layout untouched in Select, so the window keeps whatever split
// it last had.
constexpr BYTE kQuad = CArchiveDlg::kAllChannels;
// Page render resolution ceiling: the printer's dpi is divided down by a whole factor until it is
// at most this, e.g. 600 dpi gives scale 2 and a 300 dpi render, 1200 gives 4.
constexpr int kRenderDpi = 300;

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

// Strongly red only: red above 180 with green and blue both under 90, so the dark blocks and the
// coded picture never count.
bool IsRed(const Rgb& c) {
    return c.r > 180 && c.g < 90 && c.b < 90;
}

bool IsRed(COLORREF c) {
    return IsRed(Rgb{GetRValue(c), GetGValue(c), GetBValue(c)});
}

// A binary PPM picture from a command's output.
struct Ppm {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bytes;
    // Reads one pixel at offset 3*(y*width+x); x and y must lie inside the picture, which callers
    // ensure by clamping or by the placement asserts.
    Rgb At(int x, int y) const {
        const unsigned char* p = bytes.data() + 3 * (static_cast<std::size_t>(y) * width + x);
        return {p[0], p[1], p[2]};
    }
};

// Runs the command through the shell and gathers its standard output in 64 KiB chunks; a failed
// popen gives an empty string and the exit status is not looked at.
std::string Output(const std::string& command) {
    std::string output;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buf[65536];
        std::size_t got;
        while ((got = std::fread(buf, 1, sizeof buf, p)) > 0) {
            output.append(buf, got);
        }
        pclose(p);
    }
    return output;
}

// An empty or malformed header yields a Ppm with width 0, which the callers' size asserts then
// reject.
Ppm ParsePpm(const std::string& data) {
    Ppm ppm;
    int maxValue = 0;
    int consumed = 0;
    // The spaces in the format match any run of whitespace, and %n records where the maxval digits
    // end; only maxval 255, one byte per sample, is accepted.
    if (std::sscanf(data.c_str(), "P6 %d %d %d%n", &ppm.width, &ppm.height, &maxValue, &consumed) !=
            3 ||
        maxValue != 255) {
        return {};
    }
    const std::size_t size = 3 * static_cast<std::size_t>(ppm.width) * ppm.height;
    // One single whitespace byte separates maxval from the raster, hence the +1; for 740x560 the
    // raster is 3*740*560 = 1,243,200 bytes.
    const std::size_t start = static_cast<std::size_t>(consumed) + 1;
    if (data.size() < start + size) {
        return {};
    }
    ppm.bytes.assign(data.begin() + static_cast<std::ptrdiff_t>(start),
                     data.begin() + static_cast<std::ptrdiff_t>(start + size));
    return ppm;
}

// Rows that every pixel can be told apart by, with blue held at 128 so nothing reads as red.
struct CodedPicture : DibPicture {
    CodedPicture(int w, int h)
        : DibPicture(w, h, [](int x, int y) {
              // Halving the coordinates keeps them in a byte: for 352x240 the channels reach at
              // most 175 and 119, and blue 128 is already over IsRed's limit of 90.
              return Bgr{128, static_cast<BYTE>(y / 2), static_cast<BYTE>(x / 2)};
          }) {}
};

class ArchiveSnapshotTest : public ArchiveFixture {
protected:
    void SetUp() override {
        ArchiveFixture::SetUp();
        // Each message box text is recorded and answered with IDOK, so nothing blocks and tests
        // can count the messages.
        platform::SetMessageBoxHandler([this](const std::string& text, const std::string&, UINT) {
            messages.push_back(text);
            return IDOK;
        });
        // The SYSTEMTIME fields run year, month, day of week, day, hour, minute, second and
        // milliseconds, so this is 2005-03-07 14:05:09, the stamp every expected file name below
        // carries.
        ArchiveProbe(*archive).Time().m_stPicture = SYSTEMTIME{2005, 3, 1, 7, 14, 5, 9, 0};
        holder = MakeHolder(picture);
        // The one holder is shown on every channel, so each pane and each single view holds the
        // same picture.
        for (int c = 0; c < CArchiveDlg::kChannelCount; ++c) {
            archive->ShowPicture(c, holder.get(), 1);
        }
        // The tick count's last five digits are 34567.
        loop.Advance((34567 - loop.Now() % 100000 + 100000) % 100000);
        // HOME is saved and pointed at tempDir/home, which is where a save lands when no record
        // folder is set.
        const char* home = std::getenv("HOME");
        oldHome = home != nullptr ? home : "";
        setenv("HOME", (tempDir + "/home").c_str(), 1);
    }
    void TearDown() override {
        setenv("HOME", oldHome.c_str(), 1);
        platform::SetMessageBoxHandler(nullptr);
        ArchiveFixture::TearDown();
    }
    // A single channel is reached by clicking the single-split button and then writing the
    // selection straight into the dialog; since kQuad does nothing, cases that use it must come
    // before single-channel ones.
    void Select(BYTE channel) {
        if (channel != kQuad) {
            Click(Item(*archive, CArchiveDlg::IDC_SPLIT_SINGLE));
            ArchiveProbe(*archive).SelChannel() = channel;
        }
    }
    // Copies the whole window store row by row, so a save can be shown to leave every pixel as it
    // was.
    std::vector<COLORREF> Window() const {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < CArchiveDlg::kHeight; ++y) {
            for (int x = 0; x < CArchiveDlg::kWidth; ++x) {
                pixels.push_back(archive->GetStorePixel(x, y));
            }
        }
        return pixels;
    }
    // Clamps the rectangle to the decoded picture, so a rectangle reaching past an edge counts
    // only its overlap.
    int RedIn(const Ppm& ppm, const CRect& rect) const {
        int red = 0;
        for (int y = rect.top; y < std::min(rect.bottom, ppm.height); ++y) {
            for (int x = rect.left; x < std::min(rect.right, ppm.width); ++x) {
                red += IsRed(ppm.At(x, y)) ? 1 : 0;
            }
        }
        return red;
    }
    // Unlike RedIn this does not clamp; the rectangles must lie inside the window store.
    int RedOnWindow(const CRect& rect) const {
        int red = 0;
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x) {
                red += IsRed(archive->GetStorePixel(x, y)) ? 1 : 0;
            }
        }
        return red;
    }
    // The error_code overload makes a missing folder give an empty list rather than throw; the
    // order is unspecified, hence the sort where two names are compared.
    static std::vector<std::string> FilesIn(const std::string& folder) {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    const CodedPicture picture{352, 240};
    // The holder the window borrows the picture from.
    std::unique_ptr<CJpegFrame> holder;
    std::vector<std::string> messages;
    std::string oldHome;
};

// The all-panes view names its file CAM0; single channels number from 1, as channel 2 gives CAM3
// below, and the trailing 34567 comes from the tick count set in SetUp.
const char* const kQuadName = "CAM0_2005-03-07 14-05-09_34567.jpg";

TEST_F(ArchiveSnapshotTest, FileNamesJoinTheFolderWithOneSeparator) {
    struct Case {
        const char* folder; // under the test's folder; "" is no record folder at all
        BYTE channel;
        const char* where;
        const char* name;
    };
    const Case cases[] = {
        {"snap", kQuad, "snap", kQuadName},
        {"snap/", kQuad, "snap", kQuadName},
        {"snap//", 2, "snap", "CAM3_2005-03-07 14-05-09_34567.jpg"},
        {"", 0, "home", "CAM1_2005-03-07 14-05-09_34567.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("folder '") + c.folder + "'");
        // Each expected folder is emptied and recreated so it holds exactly the one new file.
        fs::remove_all(tempDir + "/" + c.where);
        fs::create_directories(tempDir + "/" + c.where);
        const std::string folder = *c.folder != '\0' ? tempDir + "/" + c.folder : "";
        // strcpy into a fixed buffer: the joined path must fit szRecordPath.
        EditSettings(view,
                     [&](MonitorSettings& s) { std::strcpy(s.szRecordPath, folder.c_str()); });
        Select(c.channel);
        archive->OnSave();
        EXPECT_EQ(FilesIn(tempDir + "/" + c.where), std::vector<std::string>{c.name});
        // messages is never cleared here, so this asserts no message over all cases so far.
        EXPECT_TRUE(messages.empty());
    }
}

// Two presses in one moment, a double click among them, make two files: the second name never
// replaces the first.
TEST_F(ArchiveSnapshotTest, ADoublePressMakesTwoSnapshotsAndNoneReplacesAnother) {
    const std::string folder = tempDir + "/double";
    fs::create_directories(folder);
    EditSettings(view, [&](MonitorSettings& s) { std::strcpy(s.szRecordPath, folder.c_str()); });
    archive->ShowWindow(SW_SHOW);
    CBitmapButton& save = Item<CBitmapButton>(*archive, CArchiveDlg::IDC_SAVE);
    ASSERT_TRUE(save.IsWindowEnabled());
    // The double click lands inside the button, and ProcessPending delivers the queued clicks
    // before the folder is listed; the tick count does not move, so both presses share a base
    // name.
    testinput::DoubleClick(save, CPoint(4, 4));
    loop.ProcessPending();
    std::vector<std::string> names = FilesIn(folder);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"CAM0_2005-03-07 14-05-09_34567 (2).jpg",
                                               "CAM0_2005-03-07 14-05-09_34567.jpg"}));
    const auto firstSize = fs::file_size(folder + "/" + kQuadName);
    // Appending four bytes marks the first file; a third save that replaced it would leave it back
    // at its old size.
    std::ofstream(folder + "/" + kQuadName, std::ios::app) << "kept";
    archive->OnSave();
    EXPECT_EQ(FilesIn(folder).size(), 3u);
    EXPECT_EQ(fs::file_size(folder + "/" + kQuadName), firstSize + 4) << "never replaced";
    EXPECT_TRUE(messages.empty());
}

TEST_F(ArchiveSnapshotTest, WrittenFileIsTheWindowWithCaptionsAndLeavesTheWindowAlone) {
    if (std::system("command -v djpeg >/dev/null && command -v identify >/dev/null") != 0) {
        GTEST_SKIP() << "djpeg and identify are needed";
    }
    struct Case {
        BYTE channel;
        std::vector<CRect> captions; // in picture-area coordinates
        std::vector<CRect> bare;     // where no caption may be
    };
    // With all panes each quarter's caption sits at its lower edge; with channel 2 alone one
    // caption sits at the bottom and the quarter positions stay clean.
    const Case cases[] = {
        {kQuad,
         {{170, 255, 335, 280}, {535, 255, 740, 280}, {170, 535, 335, 560}, {535, 535, 740, 560}},
         {{340, 535, 530, 555}}},
        {2, {{340, 535, 600, 555}}, {{170, 255, 335, 280}, {535, 255, 740, 280}}},
    };
    const std::string folder = tempDir + "/snap";
    fs::create_directories(folder);
    EditSettings(view, [&](MonitorSettings& s) { std::strcpy(s.szRecordPath, folder.c_str()); });
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.channel));
        fs::remove_all(folder);
        fs::create_directories(folder);
        Select(c.channel);
        const std::vector<COLORREF> before = Window();
        archive->OnSave();
        EXPECT_EQ(Window(), before);
        const std::vector<std::string> files = FilesIn(folder);
        ASSERT_EQ(files.size(), 1u);
        const std::string path = folder + "/" + files[0];

        // Width, height, chroma sampling and estimated quality: 4:2:0 at quality 80 is expected.
        EXPECT_EQ(Output("identify -format '%w %h %[jpeg:sampling-factor] %Q' '" + path + "'"),
                  "740 560 2x2,1x1,1x1 80");
        const Ppm decoded = ParsePpm(Output("djpeg -ppm '" + path + "'"));
        ASSERT_EQ(decoded.width, kWidth);
        ASSERT_EQ(decoded.height, kHeight);
        for (const CRect& rect : c.captions) {
            EXPECT_GT(RedIn(decoded, rect), 5) << rect.left << "," << rect.top;
        }
        for (const CRect& rect : c.bare) {
            EXPECT_EQ(RedIn(decoded, rect), 0) << rect.left << "," << rect.top;
        }
        // Away from the captions the file is the window's picture area.
        long long difference = 0;
        int compared = 0;
        // Only rows above 250 are compared, clear of the captions from row 255; sampling every
        // third pixel gives 84 by 247 = 20,748 samples, and the average summed RGB error must stay
        // under 12 to allow for JPEG loss.
        for (int y = 0; y < 250; y += 3) {
            for (int x = 0; x < kWidth; x += 3) {
                const COLORREF w = archive->GetStorePixel(CArchiveDlg::kPictureArea.left + x,
                                                          CArchiveDlg::kPictureArea.top + y);
                const Rgb d = decoded.At(x, y);
                difference += std::abs(d.r - GetRValue(w)) + std::abs(d.g - GetGValue(w)) +
                              std::abs(d.b - GetBValue(w));
                ++compared;
            }
        }
        EXPECT_LT(difference / compared, 12);
    }
}

// A record folder that is not there falls back to the working folder, as recordings do, and
// the operator is told where the pictures go, once.
TEST_F(ArchiveSnapshotTest, ARecordFolderThatIsNotThereFallsBackAndSaysWhere) {
    // A plain file makes both "plain" and "plain/sub/" unusable as folders, while "missing" must
    // never be created by the save.
    std::ofstream(tempDir + "/plain") << "not a folder";
    const fs::path here = fs::current_path();
    const std::string cases[] = {tempDir + "/missing", tempDir + "/plain", tempDir + "/plain/sub/"};
    for (const std::string& folder : cases) {
        SCOPED_TRACE(folder);
        messages.clear();
        EditSettings(view,
                     [&](MonitorSettings& s) { std::strcpy(s.szRecordPath, folder.c_str()); });
        // Two presses per folder, one tick apart, must give two files yet only one message.
        for (int press = 0; press < 2; ++press) {
            archive->OnSave();
            loop.Advance(1);
        }
        std::vector<std::string> saved;
        // Saved files land in the working folder; they are collected and removed there so the next
        // case starts from none.
        for (const std::string& name : FilesIn(here.string())) {
            if (name.rfind("CAM0_", 0) == 0) {
                saved.push_back(name);
                fs::remove(here / name);
            }
        }
        EXPECT_EQ(saved.size(), 2u);
        EXPECT_FALSE(fs::exists(tempDir + "/missing"));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(folder), std::string::npos) << messages[0];
        EXPECT_NE(messages[0].find(here.string()), std::string::npos) << messages[0];
    }
}

TEST_F(ArchiveSnapshotTest, FolderThatTakesNoFileLeavesNothingAndSaysWhere) {
    // A folder no one may write in, not even root.
    EditSettings(view, [&](MonitorSettings& s) { std::strcpy(s.szRecordPath, "/proc/"); });
    archive->OnSave();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("/proc/"), std::string::npos) << messages[0];
}

// ---- printing

// The panes within their frames: what is printed of the picture area.
constexpr CRect kPrintedPanes{14, 19, 744, 574};

class ArchivePrintTest : public ArchiveSnapshotTest {
protected:
    // Solid blocks the rendered page can be compared with, over the dark skin around the panes.
    void PaintBlocks() {
        // Paints straight onto the window: the whole picture area black, then kPrintedPanes split
        // into quarters, column i%2 and row i/2, of 365 by 277; every colour has a channel below
        // 200, so all of it counts as non-white on the page.
        CClientDC dc(archive);
        dc.FillSolidRect(CArchiveDlg::kPictureArea, RGB(0, 0, 0));
        const CRect& area = kPrintedPanes;
        const COLORREF colours[4] = {RGB(0, 0, 160), RGB(0, 120, 0), RGB(60, 60, 60),
                                     RGB(0, 110, 130)};
        const int halfW = area.Width() / 2;
        const int halfH = area.Height() / 2;
        for (int i = 0; i < 4; ++i) {
            const int left = area.left + (i % 2) * halfW;
            const int top = area.top + (i / 2) * halfH;
            dc.FillSolidRect(CRect(left, top, left + halfW, top + halfH), colours[i]);
        }
    }
    PrivatePrintService service;
};

const CRect kPrintCaptions[] = {
    {170, 275, 340, 300}, {535, 275, 760, 300}, {170, 555, 340, 590}, {535, 555, 760, 590}};

// The service is never started here, so there is no default printer; the captions must still be on
// the window afterwards.
TEST_F(ArchivePrintTest, WithoutDefaultPrinterTellsTheOperator) {
    std::string why;
    if (!PrivatePrintService::Available(why)) {
        GTEST_SKIP() << why;
    }
    archive->OnPrint();
    EXPECT_EQ(messages, std::vector<std::string>{"No Printer Driver is installed"});
    for (const CRect& rect : kPrintCaptions) {
        EXPECT_GT(RedOnWindow(rect), 20) << rect.left << "," << rect.top;
    }
}

TEST_F(ArchivePrintTest, PrintsThePictureAreaOneInchInAtFourToThree) {
    std::string why;
    if (!PrivatePrintService::Available(why) ||
        std::system("command -v pdftoppm >/dev/null") != 0) {
        GTEST_SKIP() << (why.empty() ? "pdftoppm is needed" : why);
    }
    ASSERT_TRUE(service.Start(why)) << why;
    PaintBlocks();
    archive->OnPrint();
    EXPECT_TRUE(messages.empty());
    for (const CRect& rect : kPrintCaptions) {
        EXPECT_GT(RedOnWindow(rect), 20) << rect.left << "," << rect.top;
    }

    CPrinterDC printer;
    ASSERT_TRUE(printer.CreateDefaultPrinterDC());
    const int dpi = printer.GetDeviceCaps(LOGPIXELSX);
    const int dx = dpi;
    const int dy = printer.GetDeviceCaps(LOGPIXELSY);
    // The picture starts one inch in and is 2.5 inches narrower than the page, at 4:3; e.g. a
    // 5100-dot-wide page at 600 dpi gives w 3600 and h 2700, which after scale 2 places it at
    // (300,300)-(2100,1650).
    const int w = printer.GetDeviceCaps(PHYSICALWIDTH) - 2 * dx - dx / 2;
    const int h = (3 * w) / 4;

    // An empty path means no PDF arrived in time, and the service's error log is shown.
    const std::string pdf = service.WaitForPdf(60);
    ASSERT_FALSE(pdf.empty()) << service.ErrorLog();
    // Rendered at a quarter of the printer's resolution at most: the page stays small.
    const int scale = std::max(1, dpi / kRenderDpi);
    const Ppm page = ParsePpm(
        Output("pdftoppm -r " + std::to_string(dpi / scale) + " -singlefile '" + pdf + "'"));
    const CRect placed(dx / scale, dy / scale, (dx + w) / scale, (dy + h) / scale);
    ASSERT_GT(page.width, placed.right);
    ASSERT_GT(page.height, placed.bottom);

    // The picture is everything on the page that is not paper white.
    CRect box(page.width, page.height, 0, 0);
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            const Rgb c = page.At(x, y);
            if (c.r < 200 || c.g < 200 || c.b < 200) {
                box.left = std::min(box.left, static_cast<LONG>(x));
                box.top = std::min(box.top, static_cast<LONG>(y));
                box.right = std::max(box.right, static_cast<LONG>(x + 1));
                box.bottom = std::max(box.bottom, static_cast<LONG>(y + 1));
            }
        }
    }
    // Tolerances are in rendered pixels: 2 for position, 3 for size.
    EXPECT_NEAR(box.left, placed.left, 2);
    EXPECT_NEAR(box.top, placed.top, 2);
    EXPECT_NEAR(box.Width(), placed.Width(), 3);
    EXPECT_NEAR(box.Height(), placed.Height(), 3);

    // Sampled on a grid up to its edges, the page shows the window's panes, captions included,
    // and nothing of the dark skin beside them.
    const int width = kPrintedPanes.Width();
    const int height = kPrintedPanes.Height();
    int compared = 0;
    int matching = 0;
    // Each window sample at sx maps to the page at (sx+0.5)/width of the placed width, a
    // pixel-centre mapping; e.g. sx 2 with width 730 and placed width 1800 lands at 5*1800/1460 =
    // 6 px in.
    for (int sy = 2; sy < height; sy += 10) {
        for (int sx = 2; sx < width; sx += 10) {
            const COLORREF want =
                archive->GetStorePixel(kPrintedPanes.left + sx, kPrintedPanes.top + sy);
            const Rgb got = page.At(placed.left + (2 * sx + 1) * placed.Width() / (2 * width),
                                    placed.top + (2 * sy + 1) * placed.Height() / (2 * height));
            ++compared;
            // A sample matches when each channel is within 40; more than 95 of every 100 must
            // match.
            matching += std::abs(got.r - GetRValue(want)) < 40 &&
                                std::abs(got.g - GetGValue(want)) < 40 &&
                                std::abs(got.b - GetBValue(want)) < 40
                            ? 1
                            : 0;
        }
    }
    EXPECT_GT(matching * 100, compared * 95) << matching << " of " << compared;
    // The right-side blocks sum to 120 and 240 while the black skin sums to 0, so a column two
    // pixels in from the right must exceed 90 throughout.
    for (int y = placed.top + 4; y < placed.bottom - 4; y += 8) {
        const Rgb edge = page.At(placed.right - 2, y);
        EXPECT_GT(edge.r + edge.g + edge.b, 90) << "dark at the right edge, row " << y;
    }
}

} // namespace
