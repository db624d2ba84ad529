#pragma once
// The view's stored settings as one value, so that a test compares them all with one ==.

#include "monitor/TavorinView.h"
#include "platform/MemberText.h"

#include <ostream>
#include <string>

struct ViewSettings {
    std::string userId;
    std::string password;
    std::string hostIp;
    std::string recordPath;
    std::string ipLabel;
    int hostPort = 0;
    int recordDuration = 0;
    int rotateInterval = 0;
    int reconnectCount = 0;
    int requestSpeed = 0;
    int ptzType = 0;
    BOOL useFullScreen = FALSE;
    BOOL useAlertMode = FALSE;
    BOOL displayPbTime = FALSE;

    bool operator==(const ViewSettings&) const = default;

    static ViewSettings Of(const CTavorinView& view) {
        return {MemberText(view.m_szUserID),
                MemberText(view.m_szPassword),
                MemberText(view.m_szHostIP),
                MemberText(view.m_szRecordPath),
                MemberText(view.m_szIpLabel),
                view.m_nHostPort,
                view.m_byRecordDuration,
                view.m_byRotateInterval,
                view.m_byReconnectCount,
                view.m_byRequestSpeed,
                view.m_byPtzType,
                view.m_bUseFullScreen,
                view.m_bUseAlertMode,
                view.m_bDisplayPbTime};
    }

    void ApplyTo(CTavorinView& view) const {
        CopyToMember(view.m_szUserID, userId);
        CopyToMember(view.m_szPassword, password);
        CopyToMember(view.m_szHostIP, hostIp);
        CopyToMember(view.m_szRecordPath, recordPath);
        CopyToMember(view.m_szIpLabel, ipLabel);
        view.m_nHostPort = hostPort;
        view.m_byRecordDuration = static_cast<BYTE>(recordDuration);
        view.m_byRotateInterval = static_cast<BYTE>(rotateInterval);
        view.m_byReconnectCount = static_cast<BYTE>(reconnectCount);
        view.m_byRequestSpeed = static_cast<BYTE>(requestSpeed);
        view.m_byPtzType = static_cast<BYTE>(ptzType);
        view.m_bUseFullScreen = useFullScreen;
        view.m_bUseAlertMode = useAlertMode;
        view.m_bDisplayPbTime = displayPbTime;
    }

    friend std::ostream& operator<<(std::ostream& out, const ViewSettings& s) {
        return out << "{user " << s.userId << ", password " << s.password << ", host " << s.hostIp
                   << ":" << s.hostPort << ", path " << s.recordPath << ", label " << s.ipLabel
                   << ", duration " << s.recordDuration << ", rotate " << s.rotateInterval
                   << ", reconnect " << s.reconnectCount << ", speed " << s.requestSpeed << ", ptz "
                   << s.ptzType << ", full screen " << s.useFullScreen << ", alert "
                   << s.useAlertMode << ", playback time " << s.displayPbTime << "}";
    }
};
