#pragma once
// Platform-internal: the widget behind a window that paints itself. It shows the window's
// backing store and turns toolkit input into window messages.

#include "platform/Wnd.h"

#include <QRect>
#include <QWidget>

namespace platform {

class WndWidget : public QWidget {
public:
    WndWidget(CWnd* owner, QWidget* parent, Qt::WindowFlags flags);
    void Detach() { m_owner = nullptr; }

    // Drawing reaches the screen when the loop next paints: the toolkit merges the areas drawn
    // until then into one repaint, however often pictures arrive.
    void Present(const QRect& rect) { update(rect); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    WndWidget* Target(QMouseEvent* event);
    bool Offer(UINT message, WPARAM wParam, LPARAM lParam);
    static void Deliver(UINT message, QMouseEvent* event, WndWidget* target);

    CWnd* m_owner;
};

} // namespace platform
