#include "app/Tavorin.h"

int main(int argc, char** argv) {
    CTavorinApp app;
    return app.Run(argc, argv);
}
