// Orvandel Help: opens the help window and runs until "Exit" is clicked.
#include "forms/form.h"
#include "forms/platform.h"
#include "viewer/form1.h"

int main(int argc, char *argv[])
{
    forms::choosePlatform(); // before the application object exists
    return forms::start(argc, argv, QStringLiteral("Orvandel Help"), [] { return std::make_unique<viewer::Form1>(); });
}
