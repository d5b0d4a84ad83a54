#include "gui/app/application.h"

int main(int argc, char** argv)
{
    CKPL_DUruvaApp app(argc, argv);
    return app.InitInstance();
}
