/*
 * Gathers the view's stored settings into one value of plain strings and ints, so that a test can
 * read them with Of, compare two sets with one ==, print them, and write them back with ApplyTo.
 * Of reads every field through Settings(), and ApplyTo goes through EditSettings, so all fields
 * change in a single SetSettings call.
 */
#pragma once
// The view's stored settings as one value, so that a test compares them all with one ==.

#include "monitor/TavorinView.h"
#include "platform/MemberText.h"
#include "support/ViewProbe.h"

#include <ostream>
#include <string>

struct ViewSettings {
    std::string userId;
    std::string password;
    std::string hostIp;
    std::string recordPath;
    std::string ipLabel;
    // The byte settings are held as int here; ApplyTo casts them back to BYTE, so only 0 to 255
    // round-trip exactly (300 would be stored, and read back, as 44).
    int hostPort = 0;
    int recordDuration = 0;
    int rotateInterval = 0;
    int reconnectCount = 0;
    int requestSpeed = 0;
    int ptzType = 0;
    BOOL useFullScreen = FALSE;
    BOOL useAlertMode = FALSE;
    BOOL displayPbTime = FALSE;

    // The defaulted == compares every field, so a field missing from this struct would never take
    // part in a comparison.
    bool operator==(const ViewSettings&) const = default;

    // Each field is read through its own Settings() call; the strings go through MemberText.
    static ViewSettings Of(const CTavorinView& view) {
        return {MemberText(view.Settings().szUserID),
                MemberText(view.Settings().szPassword),
                MemberText(view.Settings().szHostIP),
                MemberText(view.Settings().szRecordPath),
                MemberText(view.Settings().szIpLabel),
                view.Settings().nHostPort,
                view.Settings().byRecordDuration,
                view.Settings().byRotateInterval,
                view.Settings().byReconnectCount,
                view.Settings().byRequestSpeed,
                view.Settings().byPtzType,
                view.Settings().bUseFullScreen,
                view.Settings().bUseAlertMode,
                view.Settings().bDisplayPbTime};
    }

    // Starts from the view's current settings, so anything MonitorSettings holds beyond these
    // fields keeps its value.
    void ApplyTo(CTavorinView& view) const {
        EditSettings(view, [&](MonitorSettings& s) {
            CopyToMember(s.szUserID, userId);
            CopyToMember(s.szPassword, password);
            CopyToMember(s.szHostIP, hostIp);
            CopyToMember(s.szRecordPath, recordPath);
            CopyToMember(s.szIpLabel, ipLabel);
            s.nHostPort = hostPort;
            s.byRecordDuration = static_cast<BYTE>(recordDuration);
            s.byRotateInterval = static_cast<BYTE>(rotateInterval);
            s.byReconnectCount = static_cast<BYTE>(reconnectCount);
            s.byRequestSpeed = static_cast<BYTE>(requestSpeed);
            s.byPtzType = static_cast<BYTE>(ptzType);
            s.bUseFullScreen = useFullScreen;
            s.bUseAlertMode = useAlertMode;
            s.bDisplayPbTime = displayPbTime;
        });
    }

    // gtest uses this to show both sides when an equality check on two ViewSettings fails; the
    // BOOL fields print as 0 or 1.
    friend std::ostream& operator<<(std::ostream& out, const ViewSettings& s) {
        return out << "{user " << s.userId << ", password " << s.password << ", host " << s.hostIp
                   << ":" << s.hostPort << ", path " << s.recordPath << ", label " << s.ipLabel
                   << ", duration " << s.recordDuration << ", rotate " << s.rotateInterval
                   << ", reconnect " << s.reconnectCount << ", speed " << s.requestSpeed << ", ptz "
                   << s.ptzType << ", full screen " << s.useFullScreen << ", alert "
                   << s.useAlertMode << ", playback time " << s.displayPbTime << "}";
    }
};
