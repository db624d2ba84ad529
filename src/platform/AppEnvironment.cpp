#include "platform/AppEnvironment.h"

#include <QApplication>

namespace platform {

struct AppEnvironment::Impl {
    Impl(int& argc, char** argv) : app(argc, argv) {}
    QApplication app;
};

AppEnvironment::AppEnvironment(int& argc, char** argv)
    : m_impl(std::make_unique<Impl>(argc, argv)) {
    QApplication::setApplicationName("Tavorin");
}

AppEnvironment::~AppEnvironment() = default;

int AppEnvironment::Exec() {
    return QApplication::exec();
}

void AppEnvironment::Quit(int exitCode) {
    QApplication::exit(exitCode);
}

} // namespace platform
