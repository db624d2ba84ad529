/*
 * Reads and writes the site book, opening the profile file afresh for each access. Walks over the
 * slots go from 1 and stop at the first slot whose "KEY" reads 0, so that slot ends the run. A
 * record goes through ValuesOf, which checks every value before anything is written, and then
 * through WriteValues. DeleteSite keeps the run unbroken by copying each later slot down before it
 * frees one.
 */
#include "config/SiteBook.h"

#include "platform/ListBox.h"
#include "platform/ProfileFile.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <optional>

namespace {

// kSlotEnd is the same character as kEntrySeparator, so SiteNumberFromEntry cuts an entry where
// FillSiteList joined it.
constexpr const char* kEntrySeparator = "-";
constexpr const char* kPortSeparator = ":";
constexpr char kSlotEnd = '-';
// Written to "KEY" to free a slot: ReadNumber gives 0 for it, which ends every walk over the run.
constexpr const char* kFreeKey = "0";

// A stored key, and the value DeleteSite copies down when the next slot lacks that key.
struct RecordKey {
    const char* szKey;
    const char* szDefault;
};

// The keys of a record after "KEY", in the order they are written.
constexpr std::array<RecordKey, 11> kRecordKeys = {{
    {CSiteBook::kKeySite, CSiteBook::kDefaultSite},
    {CSiteBook::kKeyUserId, CSiteBook::kDefaultUserId},
    {CSiteBook::kKeyPassword, CSiteBook::kDefaultPassword},
    {CSiteBook::kKeyIpAddress, CSiteBook::kDefaultIpAddress},
    {CSiteBook::kKeyPort, CSiteBook::kDefaultPort},
    {CSiteBook::kKeyRetryInterval, CSiteBook::kDefaultRetryInterval},
    {CSiteBook::kKeyScanRate, CSiteBook::kDefaultScanRate},
    {CSiteBook::kKeyPath, CSiteBook::kDefaultPath},
    {CSiteBook::kKeyRotateInterval, CSiteBook::kDefaultRotateInterval},
    {CSiteBook::kKeyRecInterval, CSiteBook::kDefaultRecInterval},
    {CSiteBook::kKeyPtzType, CSiteBook::kDefaultPtzType},
}};

// The listing reads a missing address, port or name as "0", not as the record defaults.
constexpr const char* kListDefault = "0";

// A slot without a "KEY" reads "0", that is, free.
std::string SlotKey(int nSlot) {
    return CSiteBook::GetSiteValue(std::to_string(nSlot), CSiteBook::kKeyKey,
                                   CSiteBook::kDefaultKey);
}

// Only position 1 is remapped, to 4; any other position, -1 included, is stored as it is.
int PtzTypeFromPosition(int nPosition) {
    return nPosition == CSiteBook::kPtzPositionPelcoD ? CSiteBook::kPtzTypePelcoD : nPosition;
}

using RecordValues = std::array<std::string, kRecordKeys.size()>;

// The values of a record in the order of its keys; empty when one does not fit on a line.
std::optional<RecordValues> ValuesOf(const CSiteBook::SiteRecord& site) {
    // Numbers are written in decimal even when negative, so a list with no selection is stored as
    // "-1".
    RecordValues values = {
        site.strSite,
        site.strUserId,
        site.strPassword,
        site.strIpAddress,
        site.strPort,
        std::to_string(site.nRetryInterval),
        std::to_string(site.nScanRate),
        site.strPath,
        std::to_string(site.nRotateInterval),
        std::to_string(site.nRecInterval),
        std::to_string(PtzTypeFromPosition(site.nPtzTypePosition)),
    };
    if (!std::all_of(values.begin(), values.end(), platform::ProfileFile::IsStorableValue)) {
        return std::nullopt;
    }
    return values;
}

// The record's keys after "KEY", in their order, into the section.
BOOL WriteValues(platform::ProfileFile& book, const std::string& strSection,
                 const RecordValues& values) {
    BOOL bStored = TRUE;
    // Goes on after a failed write so the other keys still land; the result only says that one
    // failed.
    for (std::size_t i = 0; i < kRecordKeys.size(); ++i) {
        if (!book.WriteString(strSection, kRecordKeys[i].szKey, values[i])) {
            bStored = FALSE;
        }
    }
    return bStored;
}

} // namespace

std::string CSiteBook::GetSiteValue(const std::string& strSection, const std::string& strKey,
                                    const std::string& strDefault) {
    return platform::ProfileFile(kFileName).GetString(strSection, strKey, strDefault,
                                                      kMaxValueChars);
}

// strtol skips leading blanks and takes a sign, and the clamp keeps a long outside int's range
// from wrapping on the cast: "12-x" reads 12, "abc" reads 0.
int CSiteBook::ReadNumber(const std::string& strText) {
    const long value = std::strtol(strText.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

void CSiteBook::FillSiteList(CListBox& listBox) {
    listBox.ResetContent();
    for (int nSlot = 1; nSlot <= kMaxSites; ++nSlot) {
        // The rest of the entry comes from the section that "KEY" names.
        const std::string strKey = SlotKey(nSlot);
        // Later sections are not listed once a free slot is reached, even if they still hold data.
        if (ReadNumber(strKey) == 0) {
            break;
        }
        std::string strEntry = strKey + kEntrySeparator +
                               GetSiteValue(strKey, kKeyIpAddress, kListDefault) + kPortSeparator +
                               GetSiteValue(strKey, kKeyPort, kListDefault) + kEntrySeparator +
                               GetSiteValue(strKey, kKeySite, kListDefault);
        strEntry.resize(std::min(strEntry.size(), kMaxEntryChars));
        listBox.AddString(strEntry);
    }
}

BOOL CSiteBook::AppendSite(const SiteRecord& site) {
    const std::optional<RecordValues> values = ValuesOf(site);
    if (!values) {
        return FALSE;
    }
    int nFree = 1;
    while (nFree <= kMaxSites && ReadNumber(SlotKey(nFree)) != 0) {
        ++nFree;
    }
    // A slot past kMaxSites would be listed with a number that reads back as another slot.
    if (nFree > kMaxSites) {
        return FALSE;
    }
    platform::ProfileFile book(kFileName);
    const std::string strSection = std::to_string(nFree);
    const BOOL bKeyStored = book.WriteString(strSection, kKeyKey, strSection) ? TRUE : FALSE;
    // WriteValues runs before bKeyStored is tested, so the values are written even when the key
    // write failed.
    return WriteValues(book, strSection, *values) && bKeyStored ? TRUE : FALSE;
}

// The slot is the one the site's list entry names, so CONNECT reads back what was saved.
BOOL CSiteBook::SaveSite(const SiteRecord& site) {
    const std::optional<RecordValues> values = ValuesOf(site);
    if (!values) {
        return FALSE;
    }
    for (int nSlot = 1; nSlot <= kMaxSites; ++nSlot) {
        const int nKey = ReadNumber(SlotKey(nSlot));
        if (nKey == 0) {
            break;
        }
        const std::string strSection = std::to_string(nKey);
        // The name is read from the section the slot's key names, the one FillSiteList shows; when
        // names repeat, the first match wins.
        if (GetSiteValue(strSection, kKeySite, kListDefault) == site.strSite) {
            platform::ProfileFile book(kFileName);
            // Only the record keys are rewritten; the slot's "KEY" stays as it is.
            return WriteValues(book, strSection, *values);
        }
    }
    return AppendSite(site);
}

void CSiteBook::DeleteSite(int nSite) {
    if (nSite < 1 || nSite > kMaxSites) {
        return;
    }
    platform::ProfileFile book(kFileName);
    int nSlot = nSite;
    // nLast ends one past the last slot overwritten, so the slot before it is the one freed.
    int nLast = nSite + 1;
    // Walks forward only, so a hand-edited "KEY" that points back cannot loop.
    while (nSlot > 0 && nSlot <= kMaxSites) {
        const std::string strNext = std::to_string(nSlot + 1);
        const std::string strSection = std::to_string(nSlot);
        for (const RecordKey& key : kRecordKeys) {
            // "KEY" is not among these keys, so this slot stays in the run while it takes the next
            // slot's values.
            book.WriteString(strSection, key.szKey,
                             GetSiteValue(strNext, key.szKey, key.szDefault));
        }
        nLast = nSlot + 1;
        const int nNextKey = ReadNumber(GetSiteValue(strNext, kKeyKey, kDefaultKey));
        // With slots 1 to 4 in use and nSite 2: slots 3 and 4 move into 2 and 3, slot 5's values
        // or defaults go into 4, and slot 5's key reads 0, so the walk stops with nLast 5 and slot
        // 4 is freed.
        nSlot = nNextKey > nSlot ? nNextKey : 0;
    }
    book.WriteString(std::to_string(nLast - 1), kKeyKey, kFreeKey);
}

int CSiteBook::SiteNumberFromEntry(const std::string& strEntry) {
    const std::string strHead = strEntry.substr(0, kSlotDigits);
    return ReadNumber(strHead.substr(0, strHead.find(kSlotEnd)));
}
