#include "platform/AppEnvironment.h"

#include <QApplication>

#include <X11/XKBlib.h>

namespace platform {

struct AppEnvironment::Impl {
    Impl(int& argc, char** argv) : app(argc, argv) {}
    QApplication app;
};

AppEnvironment::AppEnvironment(int& argc, char** argv)
    : m_impl(std::make_unique<Impl>(argc, argv)) {
    QApplication::setApplicationName("Tavorin");
    // An X server repeats a held key as a release and a press, which the toolkit can take for a
    // real release; asked so, it repeats the press alone, and the key comes up once.
    if (auto* x11 = m_impl->app.nativeInterface<QNativeInterface::QX11Application>()) {
        if (Display* display = x11->display()) {
            Bool supported = False;
            XkbSetDetectableAutoRepeat(display, True, &supported);
        }
    }
}

AppEnvironment::~AppEnvironment() = default;

int AppEnvironment::Exec() {
    return QApplication::exec();
}

void AppEnvironment::Quit(int exitCode) {
    QApplication::exit(exitCode);
}

} // namespace platform
