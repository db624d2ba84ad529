#pragma once
// The site book: the operator's recorders in the file "dvrclient.ini". A site lives in a slot, a
// section named by its number; "KEY" holds that number while the slot is in use, and the book is
// the unbroken run of slots from 1. Nothing is cached: every call reads or writes the file.

#include "platform/Types.h"

#include <cstddef>
#include <string>

class CListBox;

class CSiteBook {
public:
    static constexpr const char* kFileName = "dvrclient.ini";
    // Every value is read with this limit; a list entry is cut to it as well.
    static constexpr std::size_t kMaxValueChars = 1023;
    static constexpr std::size_t kMaxEntryChars = 1023;
    // A list entry gives back at most three digits of its slot number.
    static constexpr int kMaxSites = 999;
    static constexpr std::size_t kSlotDigits = 3;

    static constexpr const char* kKeyKey = "KEY";
    static constexpr const char* kKeySite = "SITE";
    static constexpr const char* kKeyUserId = "USERID";
    static constexpr const char* kKeyPassword = "PASSWORD";
    static constexpr const char* kKeyIpAddress = "IPADDRESS";
    static constexpr const char* kKeyPort = "PORT";
    static constexpr const char* kKeyRetryInterval = "RETRYINTERVAL";
    static constexpr const char* kKeyScanRate = "SCANRATE";
    static constexpr const char* kKeyPath = "PATH";
    static constexpr const char* kKeyRotateInterval = "ROTATEINTERVAL";
    static constexpr const char* kKeyRecInterval = "RECINTERVAL";
    static constexpr const char* kKeyPtzType = "PTZ_TYPE";

    // What a slot that lacks a key reads as.
    static constexpr const char* kDefaultKey = "0";
    static constexpr const char* kDefaultSite = "0";
    static constexpr const char* kDefaultUserId = "NADA";
    static constexpr const char* kDefaultPassword = "NADA";
    static constexpr const char* kDefaultIpAddress = "0,0,0,0";
    static constexpr const char* kDefaultPort = "0";
    static constexpr const char* kDefaultRetryInterval = "0";
    static constexpr const char* kDefaultScanRate = "0";
    static constexpr const char* kDefaultPath = "0";
    static constexpr const char* kDefaultRotateInterval = "0";
    static constexpr const char* kDefaultRecInterval = "1";
    static constexpr const char* kDefaultPtzType = "0";

    // The PT type list's "PELCO-D" position is stored as that protocol's number.
    static constexpr int kPtzPositionPelcoD = 1;
    static constexpr int kPtzTypePelcoD = 4;

    // One record as the System Setting dialog gives it, in the order the keys are written.
    // List positions are 0-based, -1 when the list shows no selection.
    struct SiteRecord {
        std::string strSite;
        std::string strUserId;
        std::string strPassword;
        std::string strIpAddress;
        std::string strPort;
        int nRetryInterval = -1;
        int nScanRate = -1;
        std::string strPath;
        int nRotateInterval = -1;
        int nRecInterval = -1;
        int nPtzTypePosition = -1;
    };

    // Empties the list and adds "slot-address:port-site" for every slot in use.
    static void FillSiteList(CListBox& listBox);
    // Writes the record into the first free slot. FALSE, with nothing written, when every slot
    // up to kMaxSites is in use or a value does not fit on one line; FALSE also when a write of
    // the file fails.
    static BOOL AppendSite(const SiteRecord& site);
    // Writes the record over the site of the book that has its site name, or, when none has,
    // appends it. FALSE as for AppendSite.
    static BOOL SaveSite(const SiteRecord& site);
    // Moves every later slot down one place and frees the last slot of the run. A number outside
    // 1 to kMaxSites changes nothing.
    static void DeleteSite(int nSite);
    // The slot number at the start of a list entry: the digits before the first "-" within its
    // first three characters.
    static int SiteNumberFromEntry(const std::string& strEntry);

    // One key of a slot, with the read limit of the book.
    static std::string GetSiteValue(const std::string& strSection, const std::string& strKey,
                                    const std::string& strDefault);
    // A number as the book reads it: leading decimal digits, 0 when there are none.
    static int ReadNumber(const std::string& strText);
};
