// Orvandel Help: opens the help window and runs until "Exit" is clicked.
#include <QApplication>

#include "forms/form.h"
#include "forms/platform.h"
#include "viewer/form1.h"

int main(int argc, char *argv[])
{
    forms::choosePlatform();
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Orvandel Help"));
    try {
        viewer::Form1 window;
        window.showForm();
        return application.exec();
    } catch (const forms::PictureError &error) {
        forms::fail(QString::fromStdString(error.what()));
    } catch (const std::bad_alloc &) {
        forms::fail(QStringLiteral("Not enough memory for the help pages"));
    }
}
