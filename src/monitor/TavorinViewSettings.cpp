// The view's settings: loaded from and saved to section "Setting" of the per-user settings
// store, and filled from one site of the site book before a connection.

#include "archive/ArchiveDlg.h"
#include "config/SiteBook.h"
#include "link/RemoteControl.h"
#include "monitor/TavorinView.h"
#include "platform/MemberText.h"
#include "platform/SettingsStore.h"
#include "platform/UserPaths.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace {

// Every setting lives in this one section; CopySiteToSetting writes a site into the same section
// under the same value names, so the next load reads the site back as ordinary settings.
constexpr const char* kSettingSection = "Setting";

// The value names are the keys in the store as they stand; renaming one leaves a value saved under
// the old name unread, and the load then falls back to its default.
constexpr const char* kValueUserId = "User ISeed";
constexpr const char* kValuePassword = "User PSeed";
constexpr const char* kValueHostIp = "Host IPAddress";
constexpr const char* kValueRecordPath = "Record Path";
constexpr const char* kValueRecordDuration = "Record Duration";
constexpr const char* kValueHostPort = "Host Port";
constexpr const char* kValueRotateInterval = "Rotate Interval";
constexpr const char* kValueReconnectCount = "Reconnect Count";
constexpr const char* kValueRequestSpeed = "Request Speed";
constexpr const char* kValueUseFullScreen = "Use FullScreen";
constexpr const char* kValueUseAlertMode = "Use AlertMode";
constexpr const char* kValuePtzType = "Ptz Type";
constexpr const char* kValueIpLabel = "Ip Label";
constexpr const char* kValueDisplayPbTime = "Display PbTime";
// Absent from older files: they keep reconnecting too.
constexpr const char* kValueKeepReconnecting = "Keep Reconnecting";

// The defaults apply on load to each value the store does not hold, as on a first start.
constexpr const char* kDefaultUserId = "admin";
constexpr const char* kDefaultPassword = "1";
constexpr const char* kDefaultHostIp = "192.168.1.150";
constexpr int kDefaultRecordDuration = 4;
constexpr int kDefaultHostPort = 8000;
constexpr int kDefaultRotateInterval = 3;
constexpr int kDefaultReconnectCount = 3;
constexpr int kDefaultRequestSpeed = 4;
constexpr int kDefaultUseFullScreen = 0;
constexpr int kDefaultUseAlertMode = 0;
constexpr int kDefaultPtzType = 0;
constexpr const char* kDefaultIpLabel = "4 channel DVR";
constexpr int kDefaultDisplayPbTime = 0;
constexpr int kDefaultKeepReconnecting = 1;

// What the monitor showed, kept for the next start: whether it was connected (cleared only when
// the session ends, so that a killed client counts as connected) and its layout at exit.
constexpr const char* kSessionSection = "Session";
// The session is kept in its own section: LoadSaveSetting and CopySiteToSetting write only the
// settings section, so saving settings or choosing a site leaves the last layout alone.
constexpr const char* kValueConnected = "Connected";
constexpr const char* kValueSplitMode = "Split Mode";
// Only the low byte of the selected channel is stored, and RestoreSession accepts it only when it
// is below kPaneChannels.
constexpr const char* kValueSelChannel = "Channel";

// The site book keeps list positions 0-based, the store 1-based.
constexpr unsigned kPositionToIndex = 1;

// Turns a 0-based site book position into the store's 1-based index: position 0 gives 1, and
// position 3 gives 4. The sum is taken as an unsigned DWORD, so position -1 wraps to 0 rather than
// overflowing.
int IndexFromPosition(int nPosition) {
    return static_cast<int>(static_cast<DWORD>(nPosition) + kPositionToIndex);
}

} // namespace

// With bLoad TRUE, each value is read into m_settings, or its default where the store has none;
// with FALSE, m_settings is written back. Numbers are narrowed to their member types, so a stored
// 260 read into a BYTE member comes back as 4.
void CTavorinView::LoadSaveSetting(BOOL bLoad) {
    platform::SettingsStore store;
    if (bLoad) {
        CopyToMember(m_settings.szUserID,
                     store.GetProfileString(kSettingSection, kValueUserId, kDefaultUserId));
        CopyToMember(m_settings.szPassword,
                     store.GetProfileString(kSettingSection, kValuePassword, kDefaultPassword));
        CopyToMember(m_settings.szHostIP,
                     store.GetProfileString(kSettingSection, kValueHostIp, kDefaultHostIp));
        // Without a stored path, recordings go to the directory that platform::HomeDir reports.
        CopyToMember(
            m_settings.szRecordPath,
            store.GetProfileString(kSettingSection, kValueRecordPath, platform::HomeDir()));
        m_settings.byRecordDuration = static_cast<BYTE>(
            store.GetProfileInt(kSettingSection, kValueRecordDuration, kDefaultRecordDuration));
        m_settings.nHostPort = static_cast<int>(
            store.GetProfileInt(kSettingSection, kValueHostPort, kDefaultHostPort));
        m_settings.byRotateInterval = static_cast<BYTE>(
            store.GetProfileInt(kSettingSection, kValueRotateInterval, kDefaultRotateInterval));
        m_settings.byReconnectCount = static_cast<BYTE>(
            store.GetProfileInt(kSettingSection, kValueReconnectCount, kDefaultReconnectCount));
        m_settings.byRequestSpeed = static_cast<BYTE>(
            store.GetProfileInt(kSettingSection, kValueRequestSpeed, kDefaultRequestSpeed));
        m_settings.bUseFullScreen = static_cast<BOOL>(
            store.GetProfileInt(kSettingSection, kValueUseFullScreen, kDefaultUseFullScreen));
        m_settings.bUseAlertMode = static_cast<BOOL>(
            store.GetProfileInt(kSettingSection, kValueUseAlertMode, kDefaultUseAlertMode));
        m_settings.byPtzType =
            static_cast<BYTE>(store.GetProfileInt(kSettingSection, kValuePtzType, kDefaultPtzType));
        CopyToMember(m_settings.szIpLabel,
                     store.GetProfileString(kSettingSection, kValueIpLabel, kDefaultIpLabel));
        m_settings.bDisplayPbTime = static_cast<BOOL>(
            store.GetProfileInt(kSettingSection, kValueDisplayPbTime, kDefaultDisplayPbTime));
        m_settings.bKeepReconnecting = static_cast<BOOL>(
            store.GetProfileInt(kSettingSection, kValueKeepReconnecting, kDefaultKeepReconnecting));
        // The remote link and the archive window get the values just loaded; without this they
        // would keep whatever they had before the load.
        PassOnSettings();
        return;
    }
    // Saving follows every change the operator confirms: the link and the archive window learn
    // it here.
    PassOnSettings();
    // Every value is written back, including those a site never sets, such as full screen, alert
    // mode, playback time display and keep reconnecting.
    store.WriteProfileInt(kSettingSection, kValueRecordDuration, m_settings.byRecordDuration);
    store.WriteProfileString(kSettingSection, kValueUserId, MemberText(m_settings.szUserID));
    store.WriteProfileString(kSettingSection, kValuePassword, MemberText(m_settings.szPassword));
    store.WriteProfileString(kSettingSection, kValueRecordPath,
                             MemberText(m_settings.szRecordPath));
    store.WriteProfileString(kSettingSection, kValueHostIp, MemberText(m_settings.szHostIP));
    store.WriteProfileInt(kSettingSection, kValueHostPort, m_settings.nHostPort);
    store.WriteProfileInt(kSettingSection, kValueRotateInterval, m_settings.byRotateInterval);
    store.WriteProfileInt(kSettingSection, kValueReconnectCount, m_settings.byReconnectCount);
    store.WriteProfileInt(kSettingSection, kValueRequestSpeed, m_settings.byRequestSpeed);
    store.WriteProfileInt(kSettingSection, kValueUseFullScreen, m_settings.bUseFullScreen);
    store.WriteProfileInt(kSettingSection, kValueUseAlertMode, m_settings.bUseAlertMode);
    store.WriteProfileInt(kSettingSection, kValuePtzType, m_settings.byPtzType);
    store.WriteProfileString(kSettingSection, kValueIpLabel, MemberText(m_settings.szIpLabel));
    store.WriteProfileInt(kSettingSection, kValueDisplayPbTime, m_settings.bDisplayPbTime);
    store.WriteProfileInt(kSettingSection, kValueKeepReconnecting, m_settings.bKeepReconnecting);
}

// Records whether the monitor counts as connected, together with the current layout and selected
// channel, for RestoreSession on the next start; the login handler calls it with TRUE once a login
// is accepted.
void CTavorinView::SaveSession(BOOL bConnected) {
    platform::SettingsStore store;
    store.WriteProfileInt(kSessionSection, kValueConnected, bConnected ? 1 : 0);
    store.WriteProfileInt(kSessionSection, kValueSplitMode, m_wSplitMode);
    store.WriteProfileInt(kSessionSection, kValueSelChannel, LOBYTE(m_wSelChannel));
}

// Nothing is restored or connected unless the last session was saved as connected; a missing value
// counts as not connected.
void CTavorinView::RestoreSession() {
    platform::SettingsStore store;
    if (store.GetProfileInt(kSessionSection, kValueConnected, 0) == 0) {
        return;
    }
    // A missing layout reads as quad. Only a stored single layout whose channel lies in 0 to
    // kPaneChannels-1 is applied; any other combination leaves the layout as it is.
    const auto split =
        static_cast<WORD>(store.GetProfileInt(kSessionSection, kValueSplitMode, kSplitQuad));
    const int channel = static_cast<int>(store.GetProfileInt(kSessionSection, kValueSelChannel, 0));
    if (split == kSplitSingle && channel >= 0 && channel < kPaneChannels) {
        m_wSelChannel = static_cast<WORD>(channel);
        SetSplitMode(kSplitSingle);
    }
    // The connection is made whether or not the layout was restored.
    Connect();
}

// A site can fail to reach the store (a read-only or full configuration folder): the chosen
// site then goes into the members as a reload would have put it there, so that the connection
// that follows still goes to that site and to no other.
void CTavorinView::CopySiteToSetting(int nSite) {
    // The site's section in the site book is named by its number, so site 2 is read from section
    // "2".
    const std::string strSection = std::to_string(nSite);
    // Each lookup passes the site book's own default for that key.
    const auto SiteValue = [&strSection](const char* szKey, const char* szDefault) {
        return CSiteBook::GetSiteValue(strSection, szKey, szDefault);
    };
    const auto SiteNumber = [&SiteValue](const char* szKey, const char* szDefault) {
        return CSiteBook::ReadNumber(SiteValue(szKey, szDefault));
    };
    // All values are read before anything is written, so the store and the members get the same
    // set even when a write fails partway.
    const std::string strUserId = SiteValue(CSiteBook::kKeyUserId, CSiteBook::kDefaultUserId);
    const std::string strPassword = SiteValue(CSiteBook::kKeyPassword, CSiteBook::kDefaultPassword);
    const std::string strHostIp = SiteValue(CSiteBook::kKeyIpAddress, CSiteBook::kDefaultIpAddress);
    const int nPort = SiteNumber(CSiteBook::kKeyPort, CSiteBook::kDefaultPort);
    const std::string strPath = SiteValue(CSiteBook::kKeyPath, CSiteBook::kDefaultPath);
    // The retry interval, scan rate, rotate interval and record interval are site book list
    // positions and become 1-based indexes here; the port and the PTZ type are taken as they
    // stand.
    const int nReconnect = IndexFromPosition(
        SiteNumber(CSiteBook::kKeyRetryInterval, CSiteBook::kDefaultRetryInterval));
    const std::string strLabel = SiteValue(CSiteBook::kKeySite, CSiteBook::kDefaultSite);
    const int nSpeed =
        IndexFromPosition(SiteNumber(CSiteBook::kKeyScanRate, CSiteBook::kDefaultScanRate));
    const int nRotate = IndexFromPosition(
        SiteNumber(CSiteBook::kKeyRotateInterval, CSiteBook::kDefaultRotateInterval));
    const int nPtzType = SiteNumber(CSiteBook::kKeyPtzType, CSiteBook::kDefaultPtzType);
    const int nDuration =
        IndexFromPosition(SiteNumber(CSiteBook::kKeyRecInterval, CSiteBook::kDefaultRecInterval));

    platform::SettingsStore store;
    BOOL bStored = TRUE;
    // Each write runs as the argument before Keep sees its result, so every write below still
    // happens after a failure; a single failed write leaves bStored FALSE.
    const auto Keep = [&bStored](BOOL bWritten) { bStored = bStored && bWritten; };
    Keep(store.WriteProfileString(kSettingSection, kValueUserId, strUserId));
    Keep(store.WriteProfileString(kSettingSection, kValuePassword, strPassword));
    Keep(store.WriteProfileString(kSettingSection, kValueHostIp, strHostIp));
    Keep(store.WriteProfileInt(kSettingSection, kValueHostPort, nPort));
    Keep(store.WriteProfileString(kSettingSection, kValueRecordPath, strPath));
    Keep(store.WriteProfileInt(kSettingSection, kValueReconnectCount, nReconnect));
    Keep(store.WriteProfileString(kSettingSection, kValueIpLabel, strLabel));
    Keep(store.WriteProfileInt(kSettingSection, kValueRequestSpeed, nSpeed));
    Keep(store.WriteProfileInt(kSettingSection, kValueRotateInterval, nRotate));
    Keep(store.WriteProfileInt(kSettingSection, kValuePtzType, nPtzType));
    Keep(store.WriteProfileInt(kSettingSection, kValueRecordDuration, nDuration));
    // When the store took every value, the members are left untouched here.
    if (bStored) {
        return;
    }
    PassOnSettings();
    // Marks that the store may hold only part of this site, or none of it, while the members below
    // hold all of it.
    m_bSiteNotStored = TRUE;
    // Only the values a site carries are overwritten; full screen, alert mode, playback time
    // display and keep reconnecting keep their current values.
    CopyToMember(m_settings.szUserID, strUserId);
    CopyToMember(m_settings.szPassword, strPassword);
    CopyToMember(m_settings.szHostIP, strHostIp);
    m_settings.nHostPort = nPort;
    CopyToMember(m_settings.szRecordPath, strPath);
    m_settings.byReconnectCount = static_cast<BYTE>(nReconnect);
    CopyToMember(m_settings.szIpLabel, strLabel);
    m_settings.byRequestSpeed = static_cast<BYTE>(nSpeed);
    m_settings.byRotateInterval = static_cast<BYTE>(nRotate);
    m_settings.byPtzType = static_cast<BYTE>(nPtzType);
    m_settings.byRecordDuration = static_cast<BYTE>(nDuration);
    // Passing the settings on again gives the link and the archive window the site's values before
    // the connection that follows.
    PassOnSettings();
}

// The link receives the host, port, login, reconnect and alert values; the record path, record
// duration and request speed go only to the archive window, through ArchiveWindowSettings.
ConnectionSettings CTavorinView::LinkSettings() const {
    ConnectionSettings settings;
    settings.strHost = MemberText(m_settings.szHostIP);
    settings.nPort = m_settings.nHostPort;
    settings.strUserId = MemberText(m_settings.szUserID);
    settings.strPassword = MemberText(m_settings.szPassword);
    settings.byReconnectCount = m_settings.byReconnectCount;
    settings.bAlertMode = m_settings.bUseAlertMode;
    settings.bKeepTrying = m_settings.bKeepReconnecting;
    return settings;
}

ArchiveSettings CTavorinView::ArchiveWindowSettings() const {
    ArchiveSettings settings;
    settings.strRecordPath = MemberText(m_settings.szRecordPath);
    settings.byRecordDuration = m_settings.byRecordDuration;
    settings.byRequestSpeed = m_settings.byRequestSpeed;
    return settings;
}

// Replaces every setting at once and passes them on, but writes nothing to the store;
// LoadSaveSetting(FALSE) does that.
void CTavorinView::SetSettings(const MonitorSettings& settings) {
    m_settings = settings;
    PassOnSettings();
}

// Either recipient may not exist yet, and a missing one is skipped.
void CTavorinView::PassOnSettings() {
    if (m_pRemoteControl != nullptr) {
        m_pRemoteControl->SetSettings(LinkSettings());
    }
    if (m_pArchiveDlg != nullptr) {
        m_pArchiveDlg->SetSettings(ArchiveWindowSettings());
    }
}
