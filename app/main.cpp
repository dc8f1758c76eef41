// Orvandel Help: opens the help window and runs until "Exit" is clicked.
#include "forms/form.h"
#include "viewer/form1.h"

int main(int argc, char *argv[])
{
    return forms::start(argc, argv, QStringLiteral("Orvandel Help"), [] { return std::make_unique<viewer::Form1>(); });
}
