#include "platform/TextStamp.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// Enough for the captions a window rewrites; the least recently drawn goes first.
constexpr std::size_t kMostStamps = 32;

struct Stamp {
    QString text;
    QFont font;
    int flags = 0;
    QSize box;
    QRgb pen = 0;
    std::optional<QRgb> background;
    bool clip = false;
    QImage pixels; // premultiplied, transparent where the text leaves the target alone
    QRect area;    // where the pixels go, relative to the box
    QRect drawn;   // the text's bounds, relative to the box

    bool Fits(const QString& t, const QFont& f, int fl, const QSize& b, QRgb p,
              std::optional<QRgb> bg, bool c) const {
        return flags == fl && box == b && pen == p && background == bg && clip == c && text == t &&
               font == f;
    }
};

std::vector<Stamp>& Stamps() {
    thread_local std::vector<Stamp> stamps;
    return stamps;
}

Stamp MakeStamp(const QImage& target, const QRect& box, int flags, const QString& text,
                const QFont& font, QRgb pen, std::optional<QRgb> background, bool clip) {
    Stamp stamp{text, font, flags, box.size(), pen, background, clip, {}, {}, {}};
    const QRect local(QPoint(0, 0), box.size());
    stamp.drawn = QFontMetrics(font, &target).boundingRect(local, flags, text);
    stamp.area = clip ? local : local.united(stamp.drawn);
    stamp.pixels = QImage(stamp.area.size(), QImage::Format_ARGB32_Premultiplied);
    stamp.pixels.fill(Qt::transparent);
    QPainter painter(&stamp.pixels);
    painter.translate(-stamp.area.topLeft());
    painter.setFont(font);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    if (clip) {
        painter.setClipRect(local);
    }
    if (background) {
        painter.fillRect(stamp.drawn, QColor::fromRgb(*background));
    }
    painter.setPen(QColor::fromRgb(pen));
    painter.drawText(local, flags, text);
    return stamp;
}

} // namespace

QRect DrawTextStamp(QImage& target, const QRect& box, int flags, const QString& text,
                    const QFont& font, QRgb pen, std::optional<QRgb> background, bool clip) {
    std::vector<Stamp>& stamps = Stamps();
    // Fonts compare by what was asked of them; their key would be formatted for every caption.
    auto found = std::find_if(stamps.begin(), stamps.end(), [&](const Stamp& s) {
        return s.Fits(text, font, flags, box.size(), pen, background, clip);
    });
    if (found == stamps.end()) {
        if (stamps.size() >= kMostStamps) {
            stamps.pop_back();
        }
        stamps.insert(stamps.begin(),
                      MakeStamp(target, box, flags, text, font, pen, background, clip));
    } else if (found != stamps.begin()) {
        std::rotate(stamps.begin(), found, found + 1);
    }
    const Stamp& stamp = stamps.front();
    // Laid over the target as the text itself would be: where the stamp is transparent the
    // target stays as it was.
    QPainter painter(&target);
    painter.drawImage(box.topLeft() + stamp.area.topLeft(), stamp.pixels);
    return stamp.drawn.translated(box.topLeft());
}

} // namespace platform
