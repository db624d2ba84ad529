/*
 * Exercises CTavorinView's settings storage in a temporary config home: LoadSaveSetting(TRUE)
 * loads the "Setting" section of Tavorin4.ini into the members and LoadSaveSetting(FALSE) writes
 * them back, while CopySiteToSetting copies a numbered section of dvrclient.ini into that store.
 * The tests show that loading an empty store gives defaults without creating the file, that
 * loading narrows integers and cuts strings to their member widths, and that saving writes a fixed
 * key order. They also show that a copy changes only the store, so the members see it only at the
 * next load.
 */
#include "monitor/TavorinView.h"
#include "support/ViewProbe.h"

#include "platform/SettingsStore.h"
#include "platform/UserPaths.h"
#include "support/TempConfigHome.h"
#include "support/ViewSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kSection = "Setting";

class TavorinViewSettingsTest : public ::testing::Test {
protected:
    fs::path StorePath() const { return m_home.AppDir() / "Tavorin4.ini"; }
    fs::path BookPath() const { return m_home.AppDir() / "dvrclient.ini"; }
    void PrepareStore(const std::string& lines) const {
        TempConfigHome::WriteFile(StorePath(), "[Setting]\n" + lines);
    }

    // Declared before m_view, so the temporary home is built before the view and destroyed after
    // it.
    TempConfigHome m_home;
    CTavorinView m_view;
};

TEST_F(TavorinViewSettingsTest, EmptyStoreLoadsTheDefaults) {
    m_view.LoadSaveSetting(TRUE);
    EXPECT_EQ(ViewSettings::Of(m_view),
              (ViewSettings{"admin", "1", "192.168.1.150", platform::HomeDir().substr(0, 259),
                            "4 channel DVR", 8000, 4, 3, 3, 4, 0, FALSE, FALSE, FALSE}));
    // Loading alone writes nothing, so an empty store stays absent.
    EXPECT_FALSE(fs::exists(StorePath()));
}

TEST_F(TavorinViewSettingsTest, LoadNarrowsIntegersAndCutsTexts) {
    const std::vector<std::pair<std::string, std::string>> stored = {
        {"Rotate Interval", "300"},
        {"Ptz Type", "4294967295"},
        {"Host Port", "4294967295"},
        {"Use FullScreen", "2"},
        {"Host IPAddress", std::string(40, '1')},
        {"User ISeed", std::string(70, 'u')},
        {"User PSeed", std::string(32, 'p')},
        {"Record Path", std::string(300, 'r')},
        {"Ip Label", std::string(64, 'l')},
    };
    std::string lines;
    for (const auto& [name, value] : stored) {
        lines += name + "=" + value + "\n";
    }
    // szHostIP is filled with 'x' and left unterminated first, so the check below also shows the
    // loaded text ends inside the member.
    PrepareStore(lines);
    EditSettings(m_view,
                 [&](MonitorSettings& s) { std::memset(s.szHostIP, 'x', sizeof(s.szHostIP)); });
    m_view.LoadSaveSetting(TRUE);
    // 300 narrowed to a byte is 300 - 256 = 44. 4294967295 is 255 as a byte and -1 as an int. Each
    // string keeps its member size minus one for the terminator, for example 40 ones cut to 31.
    EXPECT_EQ(m_view.Settings().byRotateInterval, 44);
    EXPECT_EQ(m_view.Settings().byPtzType, 255);
    EXPECT_EQ(m_view.Settings().nHostPort, -1);
    EXPECT_EQ(m_view.Settings().bUseFullScreen, 2);
    EXPECT_EQ(m_view.Settings().szHostIP, std::string(31, '1'));
    EXPECT_EQ(m_view.Settings().szUserID, std::string(63, 'u'));
    EXPECT_EQ(m_view.Settings().szPassword, std::string(31, 'p'));
    EXPECT_EQ(m_view.Settings().szRecordPath, std::string(259, 'r'));
    EXPECT_EQ(m_view.Settings().szIpLabel, std::string(63, 'l'));
}

TEST_F(TavorinViewSettingsTest, SaveWritesEveryValueInOrderAndLoadsBack) {
    const ViewSettings saved{"operator", "7", "127.0.0.1", "/srv/rec", "Gate", 9000, 11,
                             10,         5,   7,           255,        TRUE,   TRUE, TRUE};
    saved.ApplyTo(m_view);
    m_view.LoadSaveSetting(FALSE);
    // The save writes every key, including ones the defaults test leaves at zero or FALSE, in this
    // fixed order. A fresh view then loads all of them back equal.
    EXPECT_EQ(TempConfigHome::ReadFile(StorePath()), "[Setting]\n"
                                                     "Record Duration=11\n"
                                                     "User ISeed=operator\n"
                                                     "User PSeed=7\n"
                                                     "Record Path=/srv/rec\n"
                                                     "Host IPAddress=127.0.0.1\n"
                                                     "Host Port=9000\n"
                                                     "Rotate Interval=10\n"
                                                     "Reconnect Count=5\n"
                                                     "Request Speed=7\n"
                                                     "Use FullScreen=1\n"
                                                     "Use AlertMode=1\n"
                                                     "Ptz Type=255\n"
                                                     "Ip Label=Gate\n"
                                                     "Display PbTime=1\n"
                                                     "Keep Reconnecting=1\n");

    CTavorinView loaded;
    loaded.LoadSaveSetting(TRUE);
    EXPECT_EQ(ViewSettings::Of(loaded), saved);
}

TEST_F(TavorinViewSettingsTest, SaveReadsNoFurtherThanAMember) {
    m_view.LoadSaveSetting(TRUE);
    EditSettings(m_view,
                 [&](MonitorSettings& s) { std::memset(s.szHostIP, '9', sizeof(s.szHostIP)); });
    // szHostIP holds 32 '9's with no terminator. The stored value is exactly those 32, so the save
    // stops at the end of the member.
    m_view.LoadSaveSetting(FALSE);
    EXPECT_EQ(platform::SettingsStore().GetProfileString(kSection, "Host IPAddress"),
              std::string(32, '9'));
}

TEST_F(TavorinViewSettingsTest, CopySiteConvertsPositionsAndKeepsMembers) {
    // Sections [1] and [2] carry a wrong SITE, so the number passed selects section [3] by its own
    // name. PORT's trailing x is dropped, giving Host Port=8001.
    TempConfigHome::WriteFile(BookPath(), "[1]\nKEY=1\nSITE=wrong\n"
                                          "[2]\nKEY=2\nSITE=wrong\n"
                                          "[3]\nKEY=3\nSITE=Office\nUSERID=op\nPASSWORD=pw\n"
                                          "IPADDRESS=127.0.0.3\nPORT=8001x\nRETRYINTERVAL=4\n"
                                          "SCANRATE=6\nPATH=/srv/rec\nROTATEINTERVAL=5\n"
                                          "PTZ_TYPE=4\n"
                                          "[12]\nKEY=12\nSITE=twelve\n");
    m_view.LoadSaveSetting(TRUE);
    m_view.CopySiteToSetting(3);
    // Only the store changes; the members wait for the next load.
    EXPECT_STREQ(m_view.Settings().szHostIP, "192.168.1.150");
    // The copy writes its own key set in its own order, not the save's, and adds Record
    // Duration=2, which the book section does not have.
    EXPECT_EQ(TempConfigHome::ReadFile(StorePath()), "[Setting]\n"
                                                     "User ISeed=op\n"
                                                     "User PSeed=pw\n"
                                                     "Host IPAddress=127.0.0.3\n"
                                                     "Host Port=8001\n"
                                                     "Record Path=/srv/rec\n"
                                                     "Reconnect Count=5\n"
                                                     "Ip Label=Office\n"
                                                     "Request Speed=7\n"
                                                     "Rotate Interval=6\n"
                                                     "Ptz Type=4\n"
                                                     "Record Duration=2\n");
    m_view.LoadSaveSetting(TRUE);
    EXPECT_STREQ(m_view.Settings().szHostIP, "127.0.0.3");
    EXPECT_EQ(m_view.Settings().nHostPort, 8001);
    EXPECT_EQ(m_view.Settings().byRotateInterval, 6);
    EXPECT_EQ(m_view.Settings().byRecordDuration, 2);

    // Section [12] has only KEY and SITE, yet its label reaches the members after the reload.
    m_view.CopySiteToSetting(12);
    m_view.LoadSaveSetting(TRUE);
    EXPECT_STREQ(m_view.Settings().szIpLabel, "twelve");
}

TEST_F(TavorinViewSettingsTest, CopyOfAMissingSiteStoresTheBookDefaults) {
    PrepareStore("Host IPAddress=127.0.0.1\nRotate Interval=10\n");
    m_view.CopySiteToSetting(5);
    m_view.LoadSaveSetting(TRUE);
    EXPECT_STREQ(m_view.Settings().szUserID, "NADA");
    EXPECT_STREQ(m_view.Settings().szPassword, "NADA");
    EXPECT_STREQ(m_view.Settings().szHostIP, "0,0,0,0");
    EXPECT_EQ(m_view.Settings().nHostPort, 0);
    EXPECT_STREQ(m_view.Settings().szRecordPath, "0");
    EXPECT_EQ(m_view.Settings().byReconnectCount, 1);
    EXPECT_STREQ(m_view.Settings().szIpLabel, "0");
    EXPECT_EQ(m_view.Settings().byRequestSpeed, 1);
    EXPECT_EQ(m_view.Settings().byRotateInterval, 1);
    EXPECT_EQ(m_view.Settings().byPtzType, 0);
    EXPECT_EQ(m_view.Settings().byRecordDuration, 2);
}

} // namespace
