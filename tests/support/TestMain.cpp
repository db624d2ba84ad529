// Every test program runs with the application environment in place, so windows can be
// created (offscreen) by any test.
#include "platform/AppEnvironment.h"
#include "res/SkinResources.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    platform::AppEnvironment environment(argc, argv);
    RegisterSkinResources();
    return RUN_ALL_TESTS();
}
