/*
 * Checks a settings store kept as an INI file in a per-test config home supplied by
 * TempConfigHome. With no file it hands back the caller's defaults and creates no folder. Integers
 * are written as unsigned 32-bit decimal text under a [Setting] section, and hand-edited values
 * that do not fit that form read as the default. Strings round-trip, keys match whatever their
 * case, a value with a line break is refused, and the file is readable by its owner only.
 */
#include "platform/SettingsStore.h"

#include "support/TempConfigHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::SettingsStore;

namespace {

constexpr const char* kSection = "Setting";
constexpr int kDefault = 77;

class SettingsStoreTest : public ::testing::Test {
protected:
    // Where the store is expected to keep its file, inside the fixture's own app folder.
    fs::path StorePath() const { return m_home.AppDir() / "Tavorin4.ini"; }

    TempConfigHome m_home;
};

TEST_F(SettingsStoreTest, EmptyStoreGivesDefaults) {
    const SettingsStore store;
    EXPECT_EQ(store.GetPath(), StorePath().string());
    EXPECT_EQ(store.GetProfileInt(kSection, "Host Port", 8000), 8000u);
    // GetProfileInt returns UINT, so a default of -1 comes back as 0xFFFFFFFF.
    EXPECT_EQ(store.GetProfileInt(kSection, "Host Port", -1), 0xFFFFFFFFu);
    EXPECT_EQ(store.GetProfileString(kSection, "Ip Label", "4 channel DVR"), "4 channel DVR");
    EXPECT_EQ(store.GetProfileString(kSection, "Ip Label"), "");
    // Reading alone must not create the app folder.
    EXPECT_FALSE(fs::exists(m_home.AppDir()));
}

// INT_MIN is spelled -2147483647 - 1 because 2147483648 does not fit in an int. It is stored as
// "2147483648", its unsigned 32-bit value.
TEST_F(SettingsStoreTest, IntegersAreStoredAsUnsigned32BitDecimal) {
    const struct {
        int nValue;
        const char* szStored;
        UINT nRead;
    } cases[] = {
        {0, "0", 0u},
        {300, "300", 300u},
        {8000, "8000", 8000u},
        {-1, "4294967295", 0xFFFFFFFFu},
        {-2147483647 - 1, "2147483648", 0x80000000u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nValue);
        // Every case writes the same key, so the file is expected to hold just that one line.
        SettingsStore store;
        ASSERT_TRUE(store.WriteProfileInt(kSection, "Host Port", c.nValue));
        EXPECT_EQ(TempConfigHome::ReadFile(StorePath()),
                  std::string("[Setting]\nHost Port=") + c.szStored + "\n");
        EXPECT_EQ(store.GetProfileInt(kSection, "Host Port", kDefault), c.nRead);
        // Casting the UINT back to int restores the written value, e.g. 0xFFFFFFFF gives -1.
        EXPECT_EQ(static_cast<int>(store.GetProfileInt(kSection, "Host Port", kDefault)), c.nValue);
    }
}

// Surrounding blanks and a leading minus down to -2147483648 are read. Anything beyond 32 bits
// either way, an empty value, a bare sign, a plus sign, trailing letters or a hex prefix gives
// kDefault, 77.
TEST_F(SettingsStoreTest, HandEditedIntegersThatAreNoNumberGiveTheDefault) {
    const struct {
        const char* szStored;
        UINT nRead;
    } cases[] = {
        {" 42 ", 42u},
        {"-5", static_cast<UINT>(-5)},
        {"-2147483648", 0x80000000u},
        {"4294967295", 0xFFFFFFFFu},
        {"4294967296", kDefault},
        {"-2147483649", kDefault},
        {"99999999999999999999999", kDefault},
        {"", kDefault},
        {"-", kDefault},
        {"+5", kDefault},
        {"12abc", kDefault},
        {"abc", kDefault},
        {"0x10", kDefault},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szStored);
        TempConfigHome::WriteFile(StorePath(), std::string("[Setting]\nN=") + c.szStored + "\n");
        // A fresh store per case reads the file just written.
        EXPECT_EQ(SettingsStore().GetProfileInt(kSection, "N", kDefault), c.nRead);
    }
}

TEST_F(SettingsStoreTest, StringsRoundTripAndKeepOtherValues) {
    SettingsStore store;
    ASSERT_TRUE(store.WriteProfileString(kSection, "User ISeed", "admin"));
    // A value with high bytes must come back byte for byte.
    ASSERT_TRUE(store.WriteProfileString(kSection, "Ip Label", "\xB0\xA1 site"));
    ASSERT_TRUE(store.WriteProfileString(kSection, "User ISeed", "operator"));
    EXPECT_EQ(store.GetProfileString(kSection, "user iseed", "x"), "operator");
    EXPECT_EQ(store.GetProfileString(kSection, "Ip Label", "x"), "\xB0\xA1 site");
    // A two-line value is refused and the previous value is kept.
    EXPECT_FALSE(store.WriteProfileString(kSection, "Ip Label", "two\nlines"));
    EXPECT_EQ(store.GetProfileString(kSection, "Ip Label", "x"), "\xB0\xA1 site");
    // Mode 0600: only the owner may read or write the settings.
    EXPECT_EQ(fs::status(StorePath()).permissions() & fs::perms::mask, fs::perms(0600));
}

} // namespace
