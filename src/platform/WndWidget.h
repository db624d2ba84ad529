#pragma once
// Platform-internal: the toolkit widget behind a window that paints itself. It shows the
// window's backing store and turns toolkit input into the window's messages: mouse input to
// the window under the pointer or the one holding the capture, keys (offered to the window and
// its ancestors first) with their virtual codes and auto-repeat, activation, showing, hiding
// and closing.

#include "platform/Wnd.h"

#include <QRect>
#include <QWidget>

class QCloseEvent;
class QHideEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QShowEvent;

namespace platform {

class WndWidget : public QWidget {
public:
    WndWidget(CWnd* owner, QWidget* parent, Qt::WindowFlags flags);
    void Detach() { m_owner = nullptr; }
    CWnd* Owner() const { return m_owner; }

    // Drawing reaches the screen at most once a frame, however often pictures arrive.
    void Present(const QRect& rect);

protected:
    void paintEvent(QPaintEvent* event) override;

    void mousePressEvent(QMouseEvent* event) override;

    void mouseDoubleClickEvent(QMouseEvent* event) override;

    // The toolkit keeps sending moves and the release to the widget that saw the press; the
    // program expects them at the window under the pointer unless a window captured it.
    void mouseReleaseEvent(QMouseEvent* event) override;

    void mouseMoveEvent(QMouseEvent* event) override;

    void leaveEvent(QEvent* event) override;

    void keyPressEvent(QKeyEvent* event) override;

    // A held key repeats its press only; the release comes once, when the key comes up.
    void keyReleaseEvent(QKeyEvent* event) override;

    // The toolkit hands a window's activation down to every widget in it.
    bool event(QEvent* event) override;

    void showEvent(QShowEvent*) override;

    void hideEvent(QHideEvent*) override;

    void closeEvent(QCloseEvent* event) override;

private:
    static constexpr int kFrameIntervalMs = 15;

    WndWidget* Target(QMouseEvent* event);

    // The window and then its ancestors may take a key before it is delivered.
    bool Offer(UINT message, WPARAM wParam, LPARAM lParam);

    static void Deliver(UINT message, QMouseEvent* event, WndWidget* target);

    CWnd* m_owner;
    QRect m_pending;
    bool m_presentScheduled = false;
};

} // namespace platform
