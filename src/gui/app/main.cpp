#include "gui/app/application.h"
#include "gui/app/display_server.h"

int main(int argc, char** argv)
{
    ChooseDisplayServer();
    CKPL_DUruvaApp app(argc, argv);
    return app.InitInstance();
}
