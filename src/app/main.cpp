#include "platform/AppEnvironment.h"

int main(int argc, char** argv) {
    platform::AppEnvironment environment(argc, argv);
    return 0;
}
