/*
 * Tests for CSiteBook, which keeps site records as numbered sections "[1]", "[2]" and so on in an
 * ini file inside a temporary config home. Each section's KEY equals its number while the slot is
 * in use, and 0 when it is free; the listing reads slots from 1 and stops at the first slot that
 * is not in use. The fixture checks the file three ways: as raw text, one value at a time through
 * GetSiteValue, and as the entries FillSiteList puts into a sorted list box. gtest builds a new
 * fixture for each test, so each test starts from its own home.
 */
#include "config/SiteBook.h"

#include "platform/ListBox.h"
#include "support/TempConfigHome.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Keys a record is written with after KEY, in file order. KEY is left out so that a record moved
// to another slot still compares equal to what it was before.
constexpr std::array<const char*, 11> kRecordKeys = {
    "SITE",     "USERID", "PASSWORD",       "IPADDRESS",   "PORT",    "RETRYINTERVAL",
    "SCANRATE", "PATH",   "ROTATEINTERVAL", "RECINTERVAL", "PTZ_TYPE"};

// Every string carries the name, so records in different slots never match by chance. Position 1
// is written as PTZ_TYPE=4, as the first test shows.
CSiteBook::SiteRecord Site(const std::string& strName, const std::string& strAddress = "127.0.0.1",
                           const std::string& strPort = "8000") {
    CSiteBook::SiteRecord site;
    site.strSite = strName;
    site.strUserId = "user-" + strName;
    site.strPassword = "pw-" + strName;
    site.strIpAddress = strAddress;
    site.strPort = strPort;
    site.nRetryInterval = 2;
    site.nScanRate = 3;
    site.strPath = "/srv/rec/" + strName;
    site.nRotateInterval = 5;
    site.nRecInterval = 4;
    site.nPtzTypePosition = 1;
    return site;
}

class SiteBookTest : public ::testing::Test {
protected:
    fs::path BookPath() const { return m_home.AppDir() / "dvrclient.ini"; }
    // Raw file text, so tests can compare exact bytes, including key order and the blank defaults.
    std::string Book() const { return TempConfigHome::ReadFile(BookPath()); }
    void PrepareBook(const std::string& text) const { TempConfigHome::WriteFile(BookPath(), text); }

    static std::string Value(int nSlot, const char* szKey) {
        // "<missing>" is not a stored value, so a key that is absent cannot be mistaken for one
        // that is written.
        return CSiteBook::GetSiteValue(std::to_string(nSlot), szKey, "<missing>");
    }
    static std::vector<std::string> Record(int nSlot) {
        std::vector<std::string> values;
        for (const char* szKey : kRecordKeys) {
            values.push_back(Value(nSlot, szKey));
        }
        return values;
    }
    // The list starts with a selected stale entry. FillSiteList must remove it and leave nothing
    // selected, and each text length it reports must match the string.
    static std::vector<std::string> Listing() {
        CListBox listBox(LBS_SORT);
        listBox.SetCurSel(listBox.AddString("stale entry"));
        CSiteBook::FillSiteList(listBox);
        EXPECT_EQ(listBox.GetCurSel(), LB_ERR);
        std::vector<std::string> entries;
        for (int i = 0; i < listBox.GetCount(); ++i) {
            std::string entry;
            const int nLength = listBox.GetText(i, entry);
            EXPECT_EQ(nLength, static_cast<int>(entry.size()));
            entries.push_back(entry);
        }
        return entries;
    }

    TempConfigHome m_home;
};

TEST_F(SiteBookTest, FirstSaveCreatesSlotOneInKeyOrder) {
    EXPECT_TRUE(Listing().empty());
    ASSERT_TRUE(CSiteBook::AppendSite(Site("Office")));
    EXPECT_EQ(Book(), "[1]\nKEY=1\nSITE=Office\nUSERID=user-Office\nPASSWORD=pw-Office\n"
                      "IPADDRESS=127.0.0.1\nPORT=8000\nRETRYINTERVAL=2\nSCANRATE=3\n"
                      "PATH=/srv/rec/Office\nROTATEINTERVAL=5\nRECINTERVAL=4\nPTZ_TYPE=4\n");
    // Only the owner may read or write the book, since it holds passwords.
    EXPECT_EQ(fs::status(BookPath()).permissions() & fs::perms::mask, fs::perms(0600));
    EXPECT_EQ(Listing(), std::vector<std::string>{"1-127.0.0.1:8000-Office"});
}

TEST_F(SiteBookTest, DeleteMovesLaterSlotsDownAndFreesTheLast) {
    for (const char* szName : {"A", "B", "C"}) {
        ASSERT_TRUE(CSiteBook::AppendSite(Site(szName)));
    }
    const std::vector<std::string> formerThird = Record(3);

    // The slots after slot 2 move down one place; slot 3 is then free.
    CSiteBook::DeleteSite(2);
    EXPECT_EQ(Record(2), formerThird);
    EXPECT_EQ(Value(2, "KEY"), "2");
    EXPECT_EQ(Value(3, "KEY"), "0");
    // The freed slot took what the slot after the run reads as: the defaults.
    EXPECT_EQ(Record(3), (std::vector<std::string>{"0", "NADA", "NADA", "0,0,0,0", "0", "0", "0",
                                                   "0", "0", "1", "0"}));
    EXPECT_EQ(Listing(), (std::vector<std::string>{"1-127.0.0.1:8000-A", "2-127.0.0.1:8000-C"}));

    // Append reuses freed slot 3 instead of opening a fourth.
    ASSERT_TRUE(CSiteBook::AppendSite(Site("D")));
    EXPECT_EQ(Value(3, "KEY"), "3");
    EXPECT_EQ(Value(3, "SITE"), "D");
}

// Saving under the name of a site in the book writes over that site's slot, every key but
// "KEY"; another name goes into the first free slot.
TEST_F(SiteBookTest, SavingUnderAStoredNameChangesThatSite) {
    for (const char* szName : {"A", "B", "C"}) {
        ASSERT_TRUE(CSiteBook::AppendSite(Site(szName)));
    }
    const std::vector<std::string> first = Record(1);
    const std::vector<std::string> third = Record(3);
    CSiteBook::SiteRecord moved = Site("B", "127.0.0.7", "8007");
    moved.strPassword = "changed";
    moved.nPtzTypePosition = 0;
    // The name "B" matches slot 2, so only that slot changes and it keeps KEY=2.
    ASSERT_TRUE(CSiteBook::SaveSite(moved));
    EXPECT_EQ(Record(2), (std::vector<std::string>{"B", "user-B", "changed", "127.0.0.7", "8007",
                                                   "2", "3", "/srv/rec/B", "5", "4", "0"}));
    EXPECT_EQ(Value(2, "KEY"), "2");
    EXPECT_EQ(Record(1), first);
    EXPECT_EQ(Record(3), third);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"1-127.0.0.1:8000-A", "2-127.0.0.7:8007-B",
                                                   "3-127.0.0.1:8000-C"}));

    // "D" matches no stored name, so it goes to the first free slot, 4.
    ASSERT_TRUE(CSiteBook::SaveSite(Site("D")));
    EXPECT_EQ(Value(4, "SITE"), "D");
    CSiteBook::SiteRecord twoLines = Site("A");
    // A newline would write a new section and new keys into the file. The save is refused and the
    // file stays the same byte for byte.
    twoLines.strPassword = "pw\n[1]\nKEY=0";
    const std::string before = Book();
    EXPECT_FALSE(CSiteBook::SaveSite(twoLines));
    EXPECT_EQ(Book(), before);
}

TEST_F(SiteBookTest, DeletingTheOnlySlotWritesTheReadDefaults) {
    ASSERT_TRUE(CSiteBook::AppendSite(Site("Only")));
    CSiteBook::DeleteSite(1);
    EXPECT_EQ(Book(), "[1]\nKEY=0\nSITE=0\nUSERID=NADA\nPASSWORD=NADA\nIPADDRESS=0,0,0,0\n"
                      "PORT=0\nRETRYINTERVAL=0\nSCANRATE=0\nPATH=0\nROTATEINTERVAL=0\n"
                      "RECINTERVAL=1\nPTZ_TYPE=0\n");
    EXPECT_TRUE(Listing().empty());
    ASSERT_TRUE(CSiteBook::AppendSite(Site("Next")));
    EXPECT_EQ(Value(1, "KEY"), "1");
}

TEST_F(SiteBookTest, HandEditedHoleEndsTheBook) {
    // Lowercase keys are read like uppercase ones. Slot 2's KEY=0 marks it free, so the listing
    // stops there and slot 3 is not seen.
    PrepareBook("; edited by hand\n"
                "[1]\nkey=1\nipaddress=127.0.0.1\nport=80\nsite=a\n\n"
                "[2]\nKEY=0\nSITE=old\n\n"
                "[3]\nKEY=3\n");
    EXPECT_EQ(Listing(), std::vector<std::string>{"1-127.0.0.1:80-a"});

    // Append takes slot 2, the first free slot, which lets the listing reach slot 3 again.
    ASSERT_TRUE(CSiteBook::AppendSite(Site("new")));
    EXPECT_EQ(Value(2, "KEY"), "2");
    EXPECT_EQ(Value(2, "SITE"), "new");
    // Slot 3 was only hidden by the hole; its missing values list as "0".
    EXPECT_EQ(Listing(),
              (std::vector<std::string>{"1-127.0.0.1:80-a", "2-127.0.0.1:8000-new", "3-0:0-0"}));
}

TEST_F(SiteBookTest, ElevenSitesListInTextOrder) {
    for (int i = 1; i <= 11; ++i) {
        ASSERT_TRUE(CSiteBook::AppendSite(Site("s" + std::to_string(i))));
    }
    std::vector<int> order;
    for (const std::string& entry : Listing()) {
        order.push_back(CSiteBook::SiteNumberFromEntry(entry));
        EXPECT_EQ(entry.substr(entry.rfind('-') + 1), "s" + std::to_string(order.back()));
    }
    // Sorting is by text, so "10-…" and "11-…" come before "2-…".
    EXPECT_EQ(order, (std::vector<int>{1, 10, 11, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(SiteBookTest, SiteNumberIsReadFromTheFirstThreeCharacters) {
    const struct {
        const char* szEntry;
        int nSlot;
    } cases[] = {
        {"3-127.0.0.1:8000-North-Gate", 3},
        {"12-127.0.0.1:80-a-b", 12},
        {"999-127.0.0.1:80-x", 999},
        {"7", 7},
        {"", 0},
        {"-1-x", 0},
        {"x-1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szEntry);
        // Only leading digits count. An empty entry or one that starts with "-" or a letter gives
        // 0, which names no slot.
        EXPECT_EQ(CSiteBook::SiteNumberFromEntry(c.szEntry), c.nSlot);
    }

    ASSERT_TRUE(CSiteBook::AppendSite(Site("x")));
    ASSERT_TRUE(CSiteBook::AppendSite(Site("North-Gate-2", "127.0.0.2", "81")));
    const std::vector<std::string> entries = Listing();
    ASSERT_EQ(entries.size(), 2u);
    // Hyphens in the site name do not change the slot number read from the start of the entry.
    EXPECT_EQ(entries[1], "2-127.0.0.2:81-North-Gate-2");
    EXPECT_EQ(CSiteBook::SiteNumberFromEntry(entries[1]), 2);
}

TEST_F(SiteBookTest, PtzTypeAndEmptyListsAreWrittenAsNumbers) {
    const struct {
        int nPosition;
        const char* szStored;
    } cases[] = {{0, "0"}, {1, "4"}, {2, "2"}, {-1, "-1"}};
    int nSlot = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nPosition);
        CSiteBook::SiteRecord site = Site("p");
        site.nPtzTypePosition = c.nPosition;
        ASSERT_TRUE(CSiteBook::AppendSite(site));
        EXPECT_EQ(Value(++nSlot, "PTZ_TYPE"), c.szStored);
    }

    CSiteBook::SiteRecord unselected;
    // A record with nothing filled in stores -1 for its four interval fields and an empty site
    // name.
    ASSERT_TRUE(CSiteBook::AppendSite(unselected));
    ++nSlot;
    for (const char* szKey : {"RETRYINTERVAL", "SCANRATE", "ROTATEINTERVAL", "RECINTERVAL"}) {
        EXPECT_EQ(Value(nSlot, szKey), "-1") << szKey;
    }
    EXPECT_EQ(Value(nSlot, "SITE"), "");
}

TEST_F(SiteBookTest, FullBookRefusesTheSaveAndKeepsEverything) {
    std::string text;
    // Every slot from 1 to kMaxSites is in use; the listing count of 999 matches this.
    for (int i = 1; i <= CSiteBook::kMaxSites; ++i) {
        text += "[" + std::to_string(i) + "]\nKEY=" + std::to_string(i) + "\n";
    }
    PrepareBook(text);
    // With no free slot, Append returns false and leaves the text unchanged.
    EXPECT_FALSE(CSiteBook::AppendSite(Site("overflow")));
    EXPECT_EQ(Book(), text);
    EXPECT_EQ(Listing().size(), 999u);

    // Deleting the last slot frees it, because no slot after it has to move down; the next append
    // fills it.
    CSiteBook::DeleteSite(CSiteBook::kMaxSites);
    EXPECT_EQ(Value(CSiteBook::kMaxSites, "KEY"), "0");
    ASSERT_TRUE(CSiteBook::AppendSite(Site("last")));
    EXPECT_EQ(Value(CSiteBook::kMaxSites, "SITE"), "last");
}

TEST_F(SiteBookTest, RefusedInputChangesNothing) {
    ASSERT_TRUE(CSiteBook::AppendSite(Site("A")));
    const std::string before = Book();
    // Slot numbers outside 1..kMaxSites leave the file untouched.
    for (int nSlot : {0, -1, CSiteBook::kMaxSites + 1}) {
        CSiteBook::DeleteSite(nSlot);
        EXPECT_EQ(Book(), before) << nSlot;
    }
    // DELETE with nothing selected reads no entry and so no slot.
    CListBox listBox(LBS_SORT);
    CSiteBook::FillSiteList(listBox);
    std::string strEntry;
    // With no selection, GetText gets LB_ERR as its index and returns LB_ERR, leaving the entry
    // empty. The empty entry reads as slot 0, which DeleteSite ignores.
    EXPECT_EQ(listBox.GetText(listBox.GetCurSel(), strEntry), LB_ERR);
    CSiteBook::DeleteSite(CSiteBook::SiteNumberFromEntry(strEntry));
    EXPECT_EQ(Book(), before);

    CSiteBook::SiteRecord twoLines = Site("B");
    twoLines.strPassword = "pw\n[1]\nKEY=0";
    EXPECT_FALSE(CSiteBook::AppendSite(twoLines));
    EXPECT_EQ(Book(), before);
}

TEST_F(SiteBookTest, DeleteEndsOnAKeyThatPointsBack) {
    // Slot 2's KEY is 1, not 2. Slot 1 takes b's values, but the shift ends there with KEY=0, so
    // nothing lists.
    PrepareBook("[1]\nKEY=1\nSITE=a\n[2]\nKEY=1\nSITE=b\n");
    CSiteBook::DeleteSite(1);
    EXPECT_EQ(Value(1, "SITE"), "b");
    EXPECT_EQ(Value(1, "KEY"), "0");
    EXPECT_TRUE(Listing().empty());
}

} // namespace
